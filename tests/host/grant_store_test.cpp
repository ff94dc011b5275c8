#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "host/grant_store.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

class GrantStoreTest : public testing::Test {
protected:
    GrantStoreTest()
    {
        root = fs::canonical(dir.path()).string();
        data = root + "/data/snibo.app";  // neither level exists yet
        fs::create_directories(root + "/Videos");
        fs::create_directories(root + "/picked/sub");
        fs::create_directories(root + "/dropped");
        test::write_file(root + "/clip.mp4", "x");
        test::write_file(root + "/picked/sub/deep.mp4", "x");
        test::write_file(root + "/dropped/d.mp4", "x");
    }

    static std::vector<std::string> names_in(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    std::string root;
    fs::path data;
};

TEST_F(GrantStoreTest, GrantsSurviveARestartInTheirKind)
{
    auto before = AccessScopes::with_video_folder(root + "/Videos");
    ASSERT_TRUE(grant_and_save(data, before, root + "/clip.mp4", GrantKind::File));
    ASSERT_TRUE(grant_and_save(data, before, root + "/dropped", GrantKind::FolderDirect));
    ASSERT_TRUE(grant_and_save(data, before, root + "/picked", GrantKind::FolderRecursive));
    EXPECT_EQ(names_in(data), (std::vector<std::string>{".persisted-scope", ".persisted-scope-asset"}));

    auto after = AccessScopes::with_video_folder(root + "/Videos");
    restore_grants(data, after);
    EXPECT_EQ(after.file_system.granted(), before.file_system.granted());
    EXPECT_EQ(after.media.granted(), before.media.granted());
    EXPECT_TRUE(after.media.allows(root + "/clip.mp4"));
    EXPECT_TRUE(after.media.allows(root + "/dropped/d.mp4"));
    EXPECT_TRUE(after.file_system.allows(root + "/picked/sub/deep.mp4"));
    // Only grants are written, never the start entries.
    EXPECT_EQ(test::read_file(data / ".persisted-scope").find("Videos"), std::string::npos);
}

TEST_F(GrantStoreTest, EachFileRestoresItsOwnScope)
{
    fs::create_directories(data);
    test::write_file(data / ".persisted-scope", R"([{"path": ")" + root + R"(/picked", "kind": "recursive"}])");
    test::write_file(data / ".persisted-scope-asset", R"([{"path": ")" + root + R"(/clip.mp4", "kind": "file"}])");
    AccessScopes scopes;
    restore_grants(data, scopes);
    EXPECT_EQ(scopes.file_system.granted(), (std::vector<ScopeEntry>{{root + "/picked", GrantKind::FolderRecursive}}));
    EXPECT_EQ(scopes.media.granted(), (std::vector<ScopeEntry>{{root + "/clip.mp4", GrantKind::File}}));
}

TEST_F(GrantStoreTest, DamagedOrUnreadableFilesAreIgnoredWithOneLineEach)
{
    fs::create_directories(data / ".persisted-scope-asset");  // a folder where a file should be
    test::write_file(data / ".persisted-scope", R"([{"path": "/a", "kind": "file"}, {"path": )");
    AccessScopes scopes;
    testing::internal::CaptureStderr();
    restore_grants(data, scopes);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(scopes.file_system.granted().empty());
    EXPECT_TRUE(scopes.media.granted().empty());
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_NE(errors.find(".persisted-scope: not valid JSON"), std::string::npos) << errors;
    EXPECT_NE(errors.find(".persisted-scope-asset: not a regular file"), std::string::npos) << errors;
}

// What a damaged or hostile grants file may hold; each is ignored with one line on standard error
// and the start goes on.
TEST_F(GrantStoreTest, HostileFilesGrantNothingBeyondTheirSoundEntries)
{
    fs::create_directories(data);
    // Read only up to the NUL byte, this path would be "/" and grant the whole disk.
    test::write_file(data / ".persisted-scope-asset",
        R"([{"path": "/\u0000nothing", "kind": "recursive"}, {"path": "/etc\u0000", "kind": "folder"},
            {"path": ")" +
            root + R"(/clip.mp4", "kind": "file"}])");
    // A FIFO that no one writes: opening it for reading the usual way would wait for good.
    ASSERT_EQ(::mkfifo((data / ".persisted-scope").c_str(), 0600), 0);
    AccessScopes scopes;
    testing::internal::CaptureStderr();
    restore_grants(data, scopes);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(scopes.media.granted(), (std::vector<ScopeEntry>{{root + "/clip.mp4", GrantKind::File}}));
    EXPECT_FALSE(scopes.media.allows("/etc/hostname"));
    EXPECT_FALSE(scopes.media.allows(root + "/Videos"));
    EXPECT_TRUE(scopes.file_system.granted().empty());
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_NE(errors.find(".persisted-scope: not a regular file"), std::string::npos) << errors;
    EXPECT_NE(errors.find("ignored 2 entries"), std::string::npos) << errors;
}

TEST_F(GrantStoreTest, LargeFilesAreReadUpToABound)
{
    fs::create_directories(data);
    // Many entries, every one a duplicate but the last few: restoring stays linear, and only
    // the first `max_restored_grants` count.
    std::string many = "[";
    for (size_t i = 0; i < max_restored_grants + 500; ++i)
        many +=
            R"({"path": ")" + root + "/f" + std::to_string(i % (max_restored_grants - 10)) + R"(", "kind": "file"},)";
    many += R"({"path": ")" + root + R"(/last", "kind": "file"}])";
    test::write_file(data / ".persisted-scope", many);
    // Past the size bound the file is not read at all.
    std::string huge = "[" + std::string(max_grants_file_size, ' ') + "]";
    test::write_file(data / ".persisted-scope-asset", huge);

    AccessScopes scopes;
    testing::internal::CaptureStderr();
    restore_grants(data, scopes);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(scopes.file_system.granted().size(), max_restored_grants - 10);
    EXPECT_FALSE(scopes.file_system.allows(root + "/last"));
    EXPECT_TRUE(scopes.media.granted().empty());
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_NE(errors.find("and 501 beyond the first 10000"), std::string::npos) << errors;
    EXPECT_NE(errors.find(".persisted-scope-asset: larger than 4 MiB"), std::string::npos) << errors;
}

TEST_F(GrantStoreTest, MissingFilesAreTheFirstStartAndSaySoNothing)
{
    AccessScopes scopes;
    testing::internal::CaptureStderr();
    restore_grants(data, scopes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(scopes.media.granted().empty());
}

TEST(GrantEncoding, SkipsEntriesOfTheWrongShape)
{
    auto entries = decode_grants(R"([
        {"path": "/a", "kind": "file"},
        {"path": 1, "kind": "file"},
        {"path": "/b", "kind": "everything"},
        {"kind": "folder"},
        "/c",
        {"path": "/d", "kind": "recursive", "extra": true}
    ])");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->entries, (std::vector<ScopeEntry>{{"/a", GrantKind::File}, {"/d", GrantKind::FolderRecursive}}));
    EXPECT_EQ(entries->skipped, 4u);
    EXPECT_EQ(decode_grants(R"({"path": "/a"})").error().message, "not a JSON array");
    EXPECT_EQ(decode_grants("").error().message, "not valid JSON");
}

TEST(GrantEncoding, RoundTripsPathsThatNeedEscaping)
{
    std::vector<ScopeEntry> entries{
        {"/home/a/\"quoted\" \\ clip é.mp4", GrantKind::File}, {"/x", GrantKind::FolderDirect}};
    EXPECT_EQ(decode_grants(encode_grants(entries))->entries, entries);
}

TEST_F(GrantStoreTest, ReportsADataFolderThatCannotBeMade)
{
    test::write_file(root + "/blocker", "x");
    AccessScopes scopes;
    auto status = grant_and_save(fs::path(root) / "blocker" / "data", scopes, root + "/clip.mp4", GrantKind::File);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "Not a directory (os error 20)");
    EXPECT_TRUE(scopes.media.allows(root + "/clip.mp4"));  // the grant itself still holds
}

}  // namespace
}  // namespace snibo
