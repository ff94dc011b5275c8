#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <thread>

#include "engine/file_descriptor.h"
#include "support/support.h"

namespace snibo {
namespace {

struct Pipe {
    FileDescriptor read_end;
    FileDescriptor write_end;
};

Pipe make_pipe()
{
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    return {FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Far beyond a pipe's buffer, so that the writer blocks again and again on a reader that takes
// whatever each read gives.
TEST(FileDescriptor, EveryByteOfALargeWriteComesThroughAPipe)
{
    std::string sent(8 * 1024 * 1024 + 3, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 131 % 251);
    auto pipe = make_pipe();
    Status written;
    std::thread writer([&] {
        written = write_all(pipe.write_end.get(), sent);
        pipe.write_end.reset();
    });
    auto received = read_all(pipe.read_end.get(), sent.size());
    writer.join();
    ASSERT_TRUE(written) << written.error().message;
    ASSERT_TRUE(received) << received.error().message;
    EXPECT_TRUE(*received == sent) << "received " << received->size() << " of " << sent.size() << " bytes";
    // At the end of the pipe a read gives nothing, and again.
    char byte;
    for (int i = 0; i < 2; ++i) {
        auto count = read_some(pipe.read_end.get(), {&byte, 1});
        ASSERT_TRUE(count);
        EXPECT_EQ(*count, 0u);
    }
}

TEST(FileDescriptor, ReadAllReadsOneBytePastItsLimitAtMost)
{
    const std::string text(100, 'x');
    struct Case {
        std::size_t limit;
        std::size_t read;
    } cases[] = {{0, 1}, {10, 11}, {99, 100}, {100, 100}, {1'000'000, 100}};
    for (auto [limit, read] : cases) {
        auto pipe = make_pipe();
        ASSERT_TRUE(write_all(pipe.write_end.get(), text));
        pipe.write_end.reset();
        auto received = read_all(pipe.read_end.get(), limit);
        ASSERT_TRUE(received) << limit;
        EXPECT_EQ(received->size(), read) << "limit " << limit;
    }
}

TEST(FileDescriptor, ReadAtFillsTheBufferUnlessTheFileEndsFirst)
{
    test::TempDir dir;
    test::write_file(dir / "file", "0123456789");
    FileDescriptor fd(::open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    struct Case {
        std::uint64_t offset;
        std::size_t size;
        std::string read;
    } cases[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"}, {10, 4, ""}, {50, 4, ""}};
    for (const auto& c : cases) {
        std::string buffer(c.size, '-');
        auto count = read_at(fd.get(), buffer, c.offset);
        ASSERT_TRUE(count) << c.offset;
        EXPECT_EQ(buffer.substr(0, *count), c.read) << "offset " << c.offset;
    }
}

TEST(FileDescriptor, OwnsItsDescriptorUntilClosedOrReleased)
{
    auto pipe = make_pipe();
    int read_fd = pipe.read_end.get();
    int write_fd = pipe.write_end.get();
    {
        FileDescriptor moved = std::move(pipe.read_end);
        EXPECT_FALSE(pipe.read_end);
        EXPECT_EQ(moved.get(), read_fd);
        EXPECT_TRUE(is_open(read_fd));
    }
    EXPECT_FALSE(is_open(read_fd));

    int released = pipe.write_end.release();
    EXPECT_EQ(released, write_fd);
    EXPECT_FALSE(pipe.write_end);
    FileDescriptor adopted(released);
    EXPECT_TRUE(is_open(write_fd));
    EXPECT_TRUE(adopted.close());
    EXPECT_FALSE(is_open(write_fd));
    EXPECT_FALSE(adopted);
}

TEST(FileDescriptor, ReportsAClosedDescriptorAsAnOsError)
{
    auto pipe = make_pipe();
    int read_fd = pipe.read_end.get();
    int write_fd = pipe.write_end.get();
    pipe.read_end.reset();
    pipe.write_end.reset();
    const std::string bad = "Bad file descriptor (os error 9)";
    char byte;
    auto some = read_some(read_fd, {&byte, 1});
    ASSERT_FALSE(some);
    EXPECT_EQ(some.error().message, bad);
    auto all = read_all(read_fd, 10);
    ASSERT_FALSE(all);
    EXPECT_EQ(all.error().message, bad);
    auto at = read_at(read_fd, {&byte, 1}, 0);
    ASSERT_FALSE(at);
    EXPECT_EQ(at.error().message, bad);
    auto written = write_all(write_fd, "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, bad);
    auto closed = FileDescriptor(read_fd).close();
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().message, bad);
}

}  // namespace
}  // namespace snibo
