#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "host/media_socket.h"
#include "host/media_url.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

TEST(MediaSocket, HandsOverOnlyFilesInTheCurrentScopeUnderItsToken)
{
    test::TempDir dir;
    std::string root = fs::canonical(dir.path()).string();
    fs::create_directories(root + "/Videos");
    fs::create_directories(root + "/elsewhere");
    test::write_file(root + "/Videos/clip one.mp4", "12345");
    test::write_file(root + "/elsewhere/other.mp4", "other");

    std::mutex mutex;
    auto scope = std::make_shared<const AccessScope>(AccessScopes::with_video_folder(root + "/Videos").media);
    auto door = MediaSocket::start("cafe", [&] {
        std::lock_guard lock(mutex);
        return scope;
    });
    ASSERT_TRUE(door) << door.error().message;
    auto socket = (*door)->path();
    struct stat folder {};
    ASSERT_EQ(::stat(fs::path(socket).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    auto read_all = [&](const std::string& request) -> std::string {
        auto fd = receive_media_file(socket, request);
        if (!fd)
            return "refused";
        char bytes[16] = {};
        auto got = ::pread(*fd, bytes, sizeof bytes, 0);
        ::close(*fd);
        return std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
    };
    EXPECT_EQ(read_all(media_url_path("cafe", root + "/Videos/clip one.mp4")), "12345");
    EXPECT_EQ(read_all(media_url_path("cafe", root + "/Videos/../elsewhere/other.mp4")), "refused");
    EXPECT_EQ(read_all(media_url_path("beef", root + "/Videos/clip one.mp4")), "refused");
    EXPECT_EQ(read_all(media_url_path("cafe", root + "/Videos")), "refused");
    EXPECT_EQ(read_all("cafe/%zz"), "refused");

    {
        std::lock_guard lock(mutex);
        auto grown = AccessScopes::with_video_folder(root + "/Videos").media;
        grown.grant(root + "/elsewhere/other.mp4", GrantKind::File);
        scope = std::make_shared<const AccessScope>(std::move(grown));
    }
    EXPECT_EQ(read_all(media_url_path("cafe", root + "/elsewhere/other.mp4")), "other");

    door->reset();
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_FALSE(receive_media_file(socket, media_url_path("cafe", root + "/Videos/clip one.mp4")));
}

}  // namespace
}  // namespace snibo
