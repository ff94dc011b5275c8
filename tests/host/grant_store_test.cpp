#include <gtest/gtest.h>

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
    EXPECT_NE(errors.find("Is a directory (os error 21)"), std::string::npos) << errors;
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
    EXPECT_EQ(*entries, (std::vector<ScopeEntry>{{"/a", GrantKind::File}, {"/d", GrantKind::FolderRecursive}}));
    EXPECT_EQ(decode_grants(R"({"path": "/a"})").error().message, "not a JSON array");
    EXPECT_EQ(decode_grants("").error().message, "not valid JSON");
}

TEST(GrantEncoding, RoundTripsPathsThatNeedEscaping)
{
    std::vector<ScopeEntry> entries{{"/home/a/\"quoted\" \\ clip é.mp4", GrantKind::File}, {"/x", GrantKind::FolderDirect}};
    EXPECT_EQ(*decode_grants(encode_grants(entries)), entries);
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
