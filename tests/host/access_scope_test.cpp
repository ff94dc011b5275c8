#include <gtest/gtest.h>

#include <filesystem>

#include "host/access_scope.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

// A video folder with a sub-folder, a folder beside it whose name extends the video folder's,
// and a folder outside both.
class AccessScopeTest : public testing::Test {
protected:
    AccessScopeTest()
    {
        root = fs::canonical(dir.path()).string();
        video = root + "/Videos";
        fs::create_directories(video + "/sub/deep");
        fs::create_directories(root + "/Videos2");
        fs::create_directories(root + "/outside/inner");
        for (auto file : {"/Videos/a.mp4", "/Videos/sub/b.mp4", "/Videos/sub/deep/c.mp4", "/Videos2/x.mp4",
                 "/outside/o.mp4", "/outside/p.mp4", "/outside/inner/i.mp4"})
            test::write_file(root + file, "x");
    }

    test::TempDir dir;
    std::string root;
    std::string video;
};

TEST_F(AccessScopeTest, StartEntriesAllowTheVideoFolderAndEverythingBeneathIt)
{
    auto scopes = AccessScopes::with_video_folder(video);
    struct Case {
        std::string path;
        bool allowed;
    };
    const Case cases[] = {
        {video, true},
        {video + "/", true},
        {video + "/a.mp4", true},
        {video + "/sub/deep/c.mp4", true},
        {video + "/./sub/../a.mp4", true},
        {video + "/missing.mp4", false},   // cannot be resolved
        {root + "/Videos2/x.mp4", false},  // shares the name's beginning only
        {root, false},
        {video + "/../outside/o.mp4", false},
        {"Videos/a.mp4", false},  // relative
        {"", false},
        // Read only up to the NUL, this would be the video folder itself.
        {video + std::string("\0/../../outside/o.mp4", 21), false},
    };
    for (const auto& [path, allowed] : cases) {
        EXPECT_EQ(scopes.file_system.allows(path), allowed) << path;
        EXPECT_EQ(scopes.media.allows(path), allowed) << path;
    }
}

TEST_F(AccessScopeTest, SymbolicLinksAreJudgedByWhereTheyLead)
{
    auto scopes = AccessScopes::with_video_folder(video);
    fs::create_symlink(root + "/outside/o.mp4", video + "/escape.mp4");
    fs::create_symlink(root + "/outside", video + "/escape-folder");
    fs::create_symlink(video + "/a.mp4", root + "/outside/into.mp4");

    EXPECT_FALSE(scopes.media.allows(video + "/escape.mp4"));
    EXPECT_FALSE(scopes.media.allows(video + "/escape-folder/p.mp4"));
    EXPECT_TRUE(scopes.media.allows(root + "/outside/into.mp4"));
    EXPECT_EQ(scopes.media.allowed_path(root + "/outside/into.mp4"), video + "/a.mp4");
}

TEST_F(AccessScopeTest, AVideoFolderReachedThroughALinkIsResolvedWhenAdded)
{
    fs::create_symlink(video, root + "/video-link");
    auto scopes = AccessScopes::with_video_folder(root + "/video-link");
    EXPECT_TRUE(scopes.media.allows(video + "/sub/b.mp4"));
    EXPECT_TRUE(scopes.media.allows(root + "/video-link/a.mp4"));
}

TEST_F(AccessScopeTest, GrantsReachAsFarAsTheirKind)
{
    std::string outside = root + "/outside";
    struct Case {
        GrantKind kind;
        std::string granted;
        bool folder, direct_entry, deeper_entry, sibling;
    };
    const Case cases[] = {
        {GrantKind::File, outside + "/o.mp4", false, false, false, false},
        {GrantKind::FolderDirect, outside, true, true, false, false},
        {GrantKind::FolderRecursive, outside, true, true, true, false},
    };
    for (const auto& c : cases) {
        AccessScopes scopes;
        EXPECT_TRUE(scopes.grant(c.granted, c.kind));
        for (const AccessScope* scope : {&scopes.file_system, &scopes.media}) {
            EXPECT_TRUE(scope->allows(c.granted));
            EXPECT_EQ(scope->allows(outside), c.folder);
            EXPECT_EQ(scope->allows(outside + "/p.mp4"), c.direct_entry);
            EXPECT_EQ(scope->allows(outside + "/inner/i.mp4"), c.deeper_entry);
            EXPECT_EQ(scope->allows(video + "/a.mp4"), c.sibling);
        }
    }
}

TEST_F(AccessScopeTest, GrantsAreStoredResolvedAndOnlyOnce)
{
    fs::create_symlink(root + "/outside", root + "/outside-link");
    AccessScope scope;
    EXPECT_TRUE(scope.grant(root + "/outside-link/./o.mp4", GrantKind::File));
    EXPECT_FALSE(scope.grant(root + "/outside/o.mp4", GrantKind::File));
    // A folder granted as a file is taken as the folder with its direct entries.
    EXPECT_TRUE(scope.grant(root + "/outside-link/inner/", GrantKind::File));
    EXPECT_FALSE(scope.grant("relative/o.mp4", GrantKind::File));
    const std::vector<ScopeEntry> expected{
        {root + "/outside/o.mp4", GrantKind::File},
        {root + "/outside/inner", GrantKind::FolderDirect},
    };
    EXPECT_EQ(scope.granted(), expected);
    EXPECT_TRUE(scope.allows(root + "/outside/inner/i.mp4"));
}

TEST_F(AccessScopeTest, AGrantForAPathThatDoesNotExistYetTakesEffectWhenItAppears)
{
    AccessScope scope;
    EXPECT_TRUE(scope.grant(root + "/later", GrantKind::FolderRecursive));
    EXPECT_FALSE(scope.allows(root + "/later"));
    fs::create_directories(root + "/later/x");
    EXPECT_TRUE(scope.allows(root + "/later/x"));
}

TEST(AccessScopePattern, RefusesPatternsItCannotHonour)
{
    AccessScope scope;
    EXPECT_FALSE(scope.add_pattern("$VIDEO/*.mp4", "/home/a/Videos"));
    EXPECT_FALSE(scope.add_pattern("$VIDEO"));  // no video folder known
    EXPECT_FALSE(scope.add_pattern("videos/**/*"));
    EXPECT_TRUE(scope.add_pattern("/srv/**/*"));
    EXPECT_TRUE(scope.granted().empty());
}

}  // namespace
}  // namespace snibo
