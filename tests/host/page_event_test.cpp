#include <gtest/gtest.h>

#include "host/page_event.h"

namespace snibo {
namespace {

using nlohmann::json;

constexpr std::string_view detail_start = "{detail: ";
constexpr std::string_view script_end = "}))";

// The detail as a script engine reads it back out of the script.
json detail_of(const std::string& script)
{
    auto start = script.find(detail_start);
    EXPECT_NE(start, std::string::npos) << script;
    EXPECT_TRUE(script.ends_with(script_end)) << script;
    start += detail_start.size();
    return json::parse(script.substr(start, script.size() - start - script_end.size()));
}

TEST(PageEvent, DispatchesOneCustomEventNamedForSnibo)
{
    EXPECT_EQ(page_event_script("close-requested", json::object()),
        R"(window.dispatchEvent(new CustomEvent("snibo:close-requested", {detail: {}})))");
    EXPECT_EQ(page_event_script("file-drop", {{"paths", {"/v/a.mp4"}}}),
        R"(window.dispatchEvent(new CustomEvent("snibo:file-drop", {detail: {"paths":["/v/a.mp4"]}})))");
}

TEST(PageEvent, KeepsTheScriptWholeForAnyPath)
{
    std::vector<std::string> paths = {
        "/v/\"quoted\" and 'single'.mp4",
        "/v/back\\slash\\\".mp4",
        "/v/line\nbreak\rand\ttab.mp4",
        "/v/</script><script>alert(1)</script>.mp4",
        "/v/separators \xE2\x80\xA8 and \xE2\x80\xA9.mp4",
        "/v/caf\xC3\xA9 \xF0\x9F\x8E\xAC.mp4",
        "/v/${template}`tick`.mp4",
    };
    auto script = page_event_script("file-drop", {{"paths", paths}});
    for (std::string_view unsafe : {"\n", "\r", "<", "\xE2\x80\xA8", "\xE2\x80\xA9"})
        EXPECT_EQ(script.find(unsafe), std::string::npos) << script;
    EXPECT_EQ(detail_of(script), json({{"paths", paths}}));
}

TEST(PageEvent, ReplacesBytesThatAreNotUtf8)
{
    auto script = page_event_script("file-drop", {{"paths", {"/v/latin1 \xE9t\xE9.mp4"}}});
    EXPECT_EQ(detail_of(script), json({{"paths", {"/v/latin1 \xEF\xBF\xBDt\xEF\xBF\xBD.mp4"}}}));
}

}  // namespace
}  // namespace snibo
