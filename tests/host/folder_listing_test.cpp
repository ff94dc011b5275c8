#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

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

TEST_F(FolderListingTest, EntersEveryFolderOnceHoweverLinksMeshThem)
{
    // Eight folders, each linking to the other seven: every path through them is a new folder
    // name, so a listing that only refuses the folders above it lists 8! paths.
    constexpr int count = 8;
    for (int folder = 0; folder < count; ++folder) {
        fs::create_directories(video + "/mesh/m" + std::to_string(folder));
        test::write_file(video + "/mesh/m" + std::to_string(folder) + "/v.mp4", "x");
    }
    for (int from = 0; from < count; ++from) {
        for (int to = 0; to < count; ++to) {
            if (from != to)
                fs::create_symlink(
                    "../m" + std::to_string(to), video + "/mesh/m" + std::to_string(from) + "/to" + std::to_string(to));
        }
    }
    // A link into the mesh stays empty: its folder is listed where it lies.
    fs::create_symlink(video + "/mesh/m3", video + "/a-link");
    auto entries = list_folder(video, Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    int videos = 0, links = 0;
    std::function<void(const std::vector<FolderEntry>&)> count_in = [&](const auto& listed) {
        for (const auto& entry : listed) {
            videos += entry.name == "v.mp4";
            links += entry.name.starts_with("to");
            if (entry.children)
                count_in(*entry.children);
        }
    };
    count_in(entry_named(*entries, "mesh").children.value());
    EXPECT_EQ(videos, count);
    EXPECT_EQ(links, count * (count - 1));
    EXPECT_EQ(shape(entry_named(*entries, "a-link").children.value()), "");
}

TEST_F(FolderListingTest, NeverListsOutsideWhenAFolderIsSwappedForALinkMidway)
{
    // "swap" is a folder inside and "spare" a link to the outside folder; they change places
    // again and again while the listings run.
    fs::create_directories(video + "/swap");
    test::write_file(video + "/swap/inside.mp4", "x");
    fs::create_symlink(root + "/outside", video + "/spare");
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done)
            ::renameat2(AT_FDCWD, (video + "/swap").c_str(), AT_FDCWD, (video + "/spare").c_str(), RENAME_EXCHANGE);
    });
    std::function<bool(const std::vector<FolderEntry>&)> shows_outside = [&](const auto& listed) {
        return std::any_of(listed.begin(), listed.end(), [&](const FolderEntry& entry) {
            return entry.name == "secret.mp4" || entry.name == "more" ||
                (entry.children && shows_outside(*entry.children));
        });
    };
    int outside = 0, listed = 0;
    for (int round = 0; round < 2000; ++round) {
        for (const auto& path : {video, video + "/swap", video + "/spare"}) {
            auto entries = list_folder(path, Recursive::Yes, scope);
            listed += entries.ok();
            outside += entries && shows_outside(*entries);
        }
    }
    done = true;
    swapper.join();
    EXPECT_EQ(outside, 0);
    EXPECT_GT(listed, 2000);
}

TEST_F(FolderListingTest, MarksNamesThatAreNotUtf8AndListsTheRest)
{
    // Latin-1 names, as an older system or a camera's card may write them.
    test::write_file(video + "/caf\xE9.mp4", "x");
    fs::create_directories(video + "/d\xE9j\xE0");
    test::write_file(video + "/d\xE9j\xE0/inner.mp4", "x");
    auto entries = list_folder(video, Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    EXPECT_EQ(shape(*entries), "a.mp4 caf\uFFFD.mp4 d\uFFFDj\uFFFD empty/[] notes.txt trip/[b.mp4 day1/[c.mp4]]");
    const auto& file = entry_named(*entries, "caf\uFFFD.mp4");
    EXPECT_TRUE(file.not_utf8);
    EXPECT_EQ(file.path, video + "/caf\uFFFD.mp4");
    // A folder so named is not entered: no path beneath it could be sent back either.
    EXPECT_FALSE(entry_named(*entries, "d\uFFFDj\uFFFD").children);
    EXPECT_FALSE(entry_named(*entries, "a.mp4").not_utf8);

    nlohmann::json json = *entries;
    EXPECT_NO_THROW((void)json.dump());  // strict: throws on text that is not UTF-8
    auto marked = std::count_if(json.begin(), json.end(), [](const auto& item) { return item.contains("notUtf8"); });
    EXPECT_EQ(marked, 2);
}

TEST_F(FolderListingTest, ABrokenLinkIsAnEntryWithoutChildren)
{
    fs::create_symlink(root + "/gone", video + "/broken");
    auto entries = list_folder(video, Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entry_named(*entries, "broken").children);
}

TEST_F(FolderListingTest, GivesEveryEntryTheStatusFilestatGivesItsPath)
{
    fs::create_symlink(video + "/a.mp4", video + "/to-a.mp4");
    fs::create_symlink(root + "/gone.mp4", video + "/broken.mp4");
    fs::create_symlink(video + "/trip", video + "/to-trip");
    test::write_file(video + "/trip/day1/long.mp4", std::string(5000, 'x'));
    auto entries = list_folder(video, Recursive::Yes, scope);
    ASSERT_TRUE(entries) << entries.error().message;

    int compared = 0;
    std::function<void(const std::vector<FolderEntry>&)> compare = [&](const auto& listed) {
        for (const auto& entry : listed) {
            auto expected = filestat(entry.path);
            if (expected)
                EXPECT_EQ(std::get<FileStatus>(entry.status), *expected) << entry.path;
            else
                EXPECT_EQ(std::get<std::string>(entry.status), expected.error().message) << entry.path;
            ++compared;
            if (entry.children)
                compare(*entry.children);
        }
    };
    compare(*entries);
    EXPECT_EQ(compared, 11);
    EXPECT_EQ(std::get<std::string>(entry_named(*entries, "broken.mp4").status), "Failed to stat file");
    EXPECT_EQ(std::get<FileStatus>(entry_named(*entries, "to-a.mp4").status).size, 1U);
}

TEST_F(FolderListingTest, ConvertsToJson)
{
    auto entries = list_folder(video + "/trip", Recursive::Yes, scope);
    ASSERT_TRUE(entries);
    nlohmann::json json = *entries;
    auto day1 = std::find_if(json.begin(), json.end(), [](const auto& item) { return item["name"] == "day1"; });
    ASSERT_NE(day1, json.end());
    auto folder = filestat(video + "/trip/day1");
    auto file = filestat(video + "/trip/day1/c.mp4");
    ASSERT_TRUE(folder && file);
    EXPECT_EQ(*day1,
        (nlohmann::json{{"path", video + "/trip/day1"}, {"name", "day1"}, {"mtime", folder->mtime_milliseconds},
            {"size", folder->size},
            {"children",
                {{{"path", video + "/trip/day1/c.mp4"}, {"name", "c.mp4"}, {"mtime", file->mtime_milliseconds},
                    {"size", 1}}}}}));

    FolderEntry broken{"/v/x.mp4", "x.mp4", std::nullopt, false, std::string("Failed to stat file")};
    EXPECT_EQ(nlohmann::json(broken),
        nlohmann::json::parse(R"({"path": "/v/x.mp4", "name": "x.mp4", "statError": "Failed to stat file"})"));
}

}  // namespace
}  // namespace snibo
