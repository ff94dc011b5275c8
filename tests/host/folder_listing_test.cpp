#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/folder_listing.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

// Names of a listing, with children as "name/[...]", in the listing's order.
std::string shape(const std::vector<FolderEntry>& entries)
{
    std::vector<std::string> parts;
    for (const auto& entry : entries)
        parts.push_back(entry.children ? entry.name + "/[" + shape(*entry.children) + "]" : entry.name);
    std::sort(parts.begin(), parts.end());
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

const FolderEntry& entry_named(const std::vector<FolderEntry>& entries, std::string_view name)
{
    auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.name == name; });
    if (found == entries.end())
        throw std::runtime_error("no entry " + std::string(name));
    return *found;
}

class FolderListingTest : public testing::Test {
protected:
    FolderListingTest()
    {
        root = fs::canonical(dir.path()).string();
        video = root + "/Videos";
        fs::create_directories(video + "/trip/day1");
        fs::create_directories(video + "/empty");
        fs::create_directories(root + "/outside/more");
        fs::create_directories(root + "/picked/sub");
        for (auto file : {"/Videos/a.mp4", "/Videos/notes.txt", "/Videos/trip/b.mp4", "/Videos/trip/day1/c.mp4",
                 "/outside/secret.mp4", "/outside/more/s.mp4", "/picked/p.mp4", "/picked/sub/q.mp4"})
            test::write_file(root + file, "x");
        scope = AccessScopes::with_video_folder(video).file_system;
    }

    test::TempDir dir;
    std::string root;
    std::string video;
    AccessScope scope;
};

TEST_F(FolderListingTest, ListsDirectEntriesInTheFileSystemsOrder)
{
    auto entries = list_folder(video, Recursive::No, scope);
    ASSERT_TRUE(entries) << entries.error().message;
    std::vector<std::string> expected;
    DIR* folder = ::opendir(video.c_str());
    while (dirent* item = ::readdir(folder)) {
        if (std::string_view(item->d_name) != "." && std::string_view(item->d_name) != "..")
            expected.push_back(item->d_name);
    }
    ::closedir(folder);
    std::vector<std::string> names;
    for (const auto& entry : *entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.path, video + "/" + entry.name);
        EXPECT_FALSE(entry.children);  // folders too: children only in a recursive listing
    }
    EXPECT_EQ(names, expected);
}

TEST_F(FolderListingTest, RecursiveListingNestsChildrenAndKeepsThePathAsGiven)
{
    auto entries = list_folder(video + "/.", Recursive::Yes, scope);
    ASSERT_TRUE(entries) << entries.error().message;
    EXPECT_EQ(shape(*entries), "a.mp4 empty/[] notes.txt trip/[b.mp4 day1/[c.mp4]]");
    const auto& trip = entry_named(*entries, "trip");
    EXPECT_EQ(trip.path, video + "/./trip");
    EXPECT_EQ(entry_named(*entry_named(*trip.children, "day1").children, "c.mp4").path, video + "/./trip/day1/c.mp4");
}

TEST_F(FolderListingTest, RefusesAFolderOutsideTheScope)
{
    for (std::string path : {root + "/outside", video + "/../outside", root + "/missing", std::string("Videos")}) {
        auto entries = list_folder(path, Recursive::Yes, scope);
        ASSERT_FALSE(entries) << path;
        EXPECT_EQ(entries.error().message, "path not allowed: " + path);
    }
}

TEST_F(FolderListingTest, OnlyTheTopFolderHasToBeInScopeUnlessALinkIsFollowed)
{
    // "picked" with its direct entries: "sub" is in the scope, "sub/inner" is not.
    scope.grant(root + "/picked", GrantKind::FolderDirect);
    fs::create_directories(root + "/picked/sub/inner");
    test::write_file(root + "/picked/sub/inner/z.mp4", "x");
    auto picked = list_folder(root + "/picked", Recursive::Yes, scope);
    ASSERT_TRUE(picked);
    EXPECT_EQ(shape(*picked), "p.mp4 sub/[inner/[z.mp4] q.mp4]");

    fs::create_symlink(root + "/outside", video + "/to-outside");
    fs::create_symlink(root + "/picked", video + "/to-picked");
    auto entries = list_folder(video, Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    EXPECT_EQ(shape(entry_named(*entries, "to-picked").children.value()), "p.mp4 sub/[inner/[] q.mp4]");
    EXPECT_EQ(shape(entry_named(*entries, "to-outside").children.value()), "");
}

TEST_F(FolderListingTest, LinkLoopsEndWithAnEmptyFolder)
{
    fs::create_symlink(video, video + "/trip/loop");
    fs::create_symlink(video + "/trip", video + "/trip/day1/back");
    auto entries = list_folder(video, Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    const auto& trip = entry_named(*entries, "trip");
    EXPECT_EQ(shape(*trip.children), "b.mp4 day1/[back/[] c.mp4] loop/[]");
}

TEST_F(FolderListingTest, ABrokenLinkIsAnEntryWithoutChildren)
{
    fs::create_symlink(root + "/gone", video + "/broken");
    auto entries = list_folder(video, Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entry_named(*entries, "broken").children);
}

TEST_F(FolderListingTest, ConvertsToJson)
{
    auto entries = list_folder(video + "/trip", Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    nlohmann::json json = *entries;
    auto day1 = std::find_if(json.begin(), json.end(), [](const auto& item) { return item["name"] == "day1"; });
    ASSERT_NE(day1, json.end());
    EXPECT_EQ(*day1, nlohmann::json::parse(R"({"path": ")" + video + R"(/trip/day1", "name": "day1",
        "children": [{"path": ")" + video + R"(/trip/day1/c.mp4", "name": "c.mp4"}]})"));
}

}  // namespace
}  // namespace snibo
