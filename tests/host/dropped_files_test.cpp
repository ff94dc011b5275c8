#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/dropped_files.h"
#include "support/support.h"

namespace snibo {
namespace {

using namespace test;

// A dropped file and a dropped folder are in both scopes, the folder with its direct entries,
// before the page hears of them; the event names every path as it was dropped.
TEST(DroppedFiles, GrantsEveryPathBeforeAnnouncingIt)
{
    TempDir videos, elsewhere;
    auto file = (elsewhere.path() / "a \"clip\".mp4").string();
    auto folder = (elsewhere.path() / "day").string();
    std::filesystem::create_directories(folder + "/deeper");
    write_file(file, "x");
    write_file(folder + "/b.mp4", "x");
    write_file(folder + "/deeper/c.mp4", "x");
    auto scopes = AccessScopes::with_video_folder(videos.path().string());

    auto script = accept_dropped_files({file, folder}, [&](const std::string& path, GrantKind kind) {
        EXPECT_EQ(kind, GrantKind::File);
        scopes.grant(path, kind);
    });

    for (const auto* scope : {&scopes.file_system, &scopes.media}) {
        EXPECT_TRUE(scope->allows(file));
        EXPECT_TRUE(scope->allows(folder + "/b.mp4"));
        EXPECT_FALSE(scope->allows(folder + "/deeper/c.mp4"));
    }
    auto detail = nlohmann::json({{"paths", {file, folder}}}).dump();
    EXPECT_EQ(script, "window.dispatchEvent(new CustomEvent(\"snibo:file-drop\", {detail: " + detail + "}))");
}

}  // namespace
}  // namespace snibo
