#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/media_file.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

TEST(MediaFile, OpensOnlyRegularFilesWhoseRealPlaceIsInTheScope)
{
    test::TempDir dir;
    std::string root = fs::canonical(dir.path()).string();
    std::string video = root + "/Videos";
    fs::create_directories(video + "/sub");
    fs::create_directories(root + "/outside");
    test::write_file(video + "/clip.mp4", "12345");
    test::write_file(root + "/outside/secret.mp4", "secret");
    fs::create_symlink(root + "/outside/secret.mp4", video + "/out.mp4");
    fs::create_symlink(video + "/clip.mp4", root + "/outside/in.mp4");
    fs::create_symlink(root + "/outside", video + "/out-folder");
    ASSERT_EQ(::mkfifo((video + "/pipe.mp4").c_str(), 0600), 0);
    auto scopes = AccessScopes::with_video_folder(video);

    struct Case {
        std::string path;
        std::optional<MediaRefusal> refusal;  // none: opened
    };
    const Case cases[] = {
        {video + "/clip.mp4", std::nullopt},
        {video + "/sub/../clip.mp4", std::nullopt},
        {root + "/outside/in.mp4", std::nullopt},  // a link from outside to a file inside
        {root + "/outside/secret.mp4", MediaRefusal::OutsideScope},
        {video + "/out.mp4", MediaRefusal::OutsideScope},
        {video + "/out-folder/secret.mp4", MediaRefusal::OutsideScope},
        {video + "/../outside/secret.mp4", MediaRefusal::OutsideScope},
        {video + "/pipe.mp4", MediaRefusal::NotAFile},
        {video + "/sub", MediaRefusal::NotAFile},
        {video + "/missing.mp4", MediaRefusal::Missing},
        {"Videos/clip.mp4", MediaRefusal::Missing},
        {video + "/clip.mp4" + std::string(1, '\0') + ".txt", MediaRefusal::Missing},
    };
    for (const auto& c : cases) {
        auto opened = open_media_file(c.path, scopes.media);
        if (!c.refusal) {
            ASSERT_TRUE(std::holds_alternative<MediaFile>(opened)) << c.path;
            const auto& file = std::get<MediaFile>(opened);
            EXPECT_EQ(file.size(), 5u);
            char bytes[5] = {};
            EXPECT_EQ(::pread(file.fd(), bytes, sizeof bytes, 0), 5);
            EXPECT_EQ(std::string(bytes, 5), "12345");
        } else {
            ASSERT_TRUE(std::holds_alternative<MediaRefusal>(opened)) << c.path;
            EXPECT_EQ(std::get<MediaRefusal>(opened), *c.refusal) << c.path;
        }
    }
}

}  // namespace
}  // namespace snibo
