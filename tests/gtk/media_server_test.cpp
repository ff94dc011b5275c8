/*
 * Runs the media server on loopback and checks over real HTTP what it serves, what it refuses and
 * how it copes with crowds of connections. The fixture builds a temporary tree with a permitted
 * video folder and a forbidden one beside it, starts a server on that scope and turns file paths
 * into addresses under the server's token. Most requests go through curl and come back split into
 * status, headers and body, while raw sockets cover idle, simultaneous and starved connections.
 * Server and test share one process, so a changed descriptor limit affects both.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/png_text.h"
#include "host/gtk/media_server.h"
#include "host/media_url.h"
#include "host/thumbnails.h"
#include "support/support.h"

namespace snibo {
namespace {

namespace fs = std::filesystem;

struct Response {
    // Stays 0 when no complete header block arrived, as after a timeout, which sets that case
    // apart from an HTTP status.
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// Fetches with curl exactly the address given: no dot-segment clean-up, no retries.
Response fetch(const std::string& url, std::vector<std::string> options = {})
{
    std::vector<std::string> argv{"curl", "--silent", "--show-error", "--path-as-is", "--include", "--max-time", "20"};
    // Options follow the defaults because curl takes the last value of a repeated one: a test's
    // "--max-time 5" replaces the 20 seconds.
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(url);
    auto output = test::run_command(argv).output;

    Response response;
    // The first blank line ends the headers; the same four bytes further on belong to the body.
    auto end = output.find("\r\n\r\n");
    if (end == std::string::npos)
        return response;
    std::string head = output.substr(0, end);
    response.body = output.substr(end + 4);
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    // In "HTTP/1.1 206 Partial Content" the first space is at 8, so the three characters from 9
    // are "206".
    response.status = std::stoi(line.substr(line.find(' ') + 1, 3));
    while (std::getline(lines, line)) {
        // getline splits at the line feed and leaves the carriage return, which would otherwise
        // end up in the header's value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        // tolower is undefined for negative values, hence the unsigned char.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        response.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return response;
}

// A raw loopback connection, for what curl cannot do: stay idle, or be one of hundreds at once.
class Connection {
public:
    // Non-blocking, so that connecting returns at once and hundreds can be under way together. The
    // descriptor is taken here, before any connecting, which lets a test create the socket early
    // and connect it later.
    Connection() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    explicit Connection(std::uint16_t port) : Connection() { connect_to(port); }

    // The result of connect is not looked at, since on a non-blocking socket it normally reports
    // only that the attempt is in progress. The outcome comes from wait_connected.
    void connect_to(std::uint16_t port) const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~Connection() { ::close(m_fd); }
    // A copy would close the same descriptor a second time.
    Connection(const Connection&) = delete;

    int fd() const { return m_fd; }

    // Whether the connection is established within the time.
    bool wait_connected(int timeout_ms) const
    {
        // A socket becomes ready both when connecting succeeds and when it fails; SO_ERROR tells
        // the two apart.
        pollfd ready{m_fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        return ::poll(&ready, 1, timeout_ms) == 1 && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
            error == 0;
    }

    void send(const std::string& text) const
    {
        // Call this once connected: the socket does not block, and the short request has to fit
        // into the send buffer in one write. A failed ASSERT leaves only this method, not the test
        // that called it.
        ASSERT_EQ(::write(m_fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Everything read until the peer closes or the time is up.
    std::string read_all(int timeout_ms) const
    {
        std::string text;
        char buffer[65536];
        for (;;) {
            // The timeout applies to each wait and starts afresh after each read, so a steady
            // sender can take longer in total. Text received before a timeout is still returned.
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, timeout_ms) != 1)
                return text;
            ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count <= 0)
                return text;
            text.append(buffer, static_cast<size_t>(count));
        }
    }

private:
    int m_fd;
};

std::string get_request(const std::string& url)
{
    auto path = url.substr(url.find('/', std::string("http://").size()));
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// Several chunks' worth of bytes in which every offset is recognisable.
std::string sample_bytes(size_t size)
{
    std::string bytes(size, '\0');
    // The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, byte 256 is 1. The
    // pattern comes round after 251 * 256 = 64256 bytes, which is no power of two, so data
    // displaced by 65536 or 262144 bytes does not match.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

// The server runs on a thread of its own while the test fetches from this one.
class MediaServerTest : public testing::Test {
protected:
    MediaServerTest()
    {
        // Resolved first, so that a temporary folder reached through a link does not give paths
        // that differ from their real location.
        root = fs::canonical(dir.path()).string();
        video = root + "/Videos";
        fs::create_directories(video + "/sub");
        fs::create_directories(root + "/outside");
        content = sample_bytes(1'100'000);
        test::write_file(video + "/clip.mp4", content);
        test::write_file(video + "/My clip é.webm", "webm");
        test::write_file(video + "/sub/empty.mkv", "");
        test::write_file(root + "/outside/secret.mp4", "secret");
        fs::create_symlink(root + "/outside/secret.mp4", video + "/link.mp4");
        // Only the video folder is granted; "outside" is its sibling, and link.mp4 is a name
        // within the folder for a file beyond it.
        scopes = AccessScopes::with_video_folder(video);
    }

    // Starting belongs here and not in the constructor, because ASSERT returns from the function
    // it is in, which a constructor does not permit.
    void SetUp() override { start({}); }

    void start(ConnectionLimits limits)
    {
        // The old server goes before the new one starts. Each start also replaces the base
        // address, so addresses built earlier must not be reused after it.
        server.reset();
        auto started = MediaServer::start(scopes.media, limits, thumbnails, filmstrips);
        ASSERT_TRUE(started) << started.error().message;
        server = std::move(*started);
        base = server->base_url();
    }

    // Tests add a query after this call; encoded along with the path, its question mark would
    // become part of the file name.
    std::string url(const std::string& path) const { return base + percent_encode(path); }

    test::TempDir dir;
    std::string root;
    std::string video;
    std::string content;
    AccessScopes scopes;
    ThumbnailCache thumbnails{fs::path(dir.path()) / "thumbnails", "snibo-test"};
    std::shared_ptr<FilmstripCache> filmstrips = std::make_shared<FilmstripCache>();
    // Declared after the caches and the folder, so it is destroyed before them and does not
    // outlive what it was given.
    std::unique_ptr<MediaServer> server;
    std::string base;
};

TEST_F(MediaServerTest, ServesAVideosThumbnailOnlyWhileItIsOfTheFileInTheScope)
{
    // Stores a picture for the path and returns the bytes as they lie on disk. For a path in the
    // scope the subject describes the real file; otherwise only the place is known and the other
    // two fields are zero.
    auto store_for = [&](const std::string& path) {
        auto subject = thumbnail_subject(thumbnails, path, scopes.media);
        // The link leads outside: its picture is placed as a file manager might have made it.
        ThumbnailSubject placed{*thumbnail_place(thumbnails, path), 0, 0};
        if (subject)
            placed = *subject;
        EXPECT_TRUE(store_thumbnail(placed, blank_png()));
        return test::read_file(placed.place.picture);
    };
    auto picture = store_for(video + "/clip.mp4");
    store_for(video + "/link.mp4");

    // The extra "/./" checks that another spelling of the path finds the same picture.
    auto served = fetch(url(video + "/./clip.mp4") + "?thumbnail=1");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.headers["content-type"], "image/png");
    EXPECT_EQ(served.body, picture);
    // A picture for the link does exist on disk, so this 404 is a refusal. The empty video was
    // given none.
    EXPECT_EQ(fetch(url(video + "/link.mp4") + "?thumbnail=1").status, 404);
    EXPECT_EQ(fetch(url(video + "/sub/empty.mkv") + "?thumbnail=1").status, 404);
    // The video itself is still what the address without the question names.
    EXPECT_EQ(fetch(url(video + "/clip.mp4")).body, content);

    // The second entry is the modification time. Moving it to 1000 seconds after the epoch makes
    // the stored picture one of an earlier state of the file, although the picture itself is
    // untouched.
    struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (video + "/clip.mp4").c_str(), times, 0), 0);
    EXPECT_EQ(fetch(url(video + "/clip.mp4") + "?thumbnail=1").status, 404);
}

TEST_F(MediaServerTest, ServesAFilmstripPictureOnlyOfTheFileInTheScopeAsItIsNow)
{
    // stat follows links, so the key for link.mp4 carries the time and size of the file outside.
    // That entry is thus a full match in the cache, and only the scope can keep it from being
    // served.
    auto key_of = [&](const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        return FilmstripKey{path, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(status.st_size), 48, 1'500'000};
    };
    filmstrips->store(key_of(video + "/clip.mp4"), "jpeg bytes");
    filmstrips->store(key_of(video + "/link.mp4"), "secret bytes");

    auto served = fetch(url(video + "/clip.mp4") + "?filmstrip=1500000&height=48");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.headers["content-type"], "image/jpeg");
    EXPECT_EQ(served.body, "jpeg bytes");
    // Position and height must match exactly: being one off gets a 404, not the nearest picture.
    for (const std::string& asked : {url(video + "/clip.mp4") + "?filmstrip=1500001&height=48",
             url(video + "/clip.mp4") + "?filmstrip=1500000&height=47", url(video + "/clip.mp4") + "?filmstrip=x",
             url(video + "/link.mp4") + "?filmstrip=1500000&height=48"})
        EXPECT_EQ(fetch(asked).status, 404) << asked;

    // The key holds the modification time in nanoseconds, so the cached entry stops matching once
    // the time changes.
    struct timespec times[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (video + "/clip.mp4").c_str(), times, 0), 0);
    EXPECT_EQ(fetch(url(video + "/clip.mp4") + "?filmstrip=1500000&height=48").status, 404);
}

TEST_F(MediaServerTest, ListensOnLoopbackUnderARandomToken)
{
    EXPECT_TRUE(std::regex_match(base, std::regex("http://127\\.0\\.0\\.1:[0-9]+/[0-9a-f]{32}/"))) << base;
}

TEST_F(MediaServerTest, ServesTheWholeFileWithoutARange)
{
    auto response = fetch(url(video + "/clip.mp4"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers["content-type"], "video/mp4");
    EXPECT_EQ(response.headers["accept-ranges"], "bytes");
    EXPECT_EQ(response.headers["content-length"], std::to_string(content.size()));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabyte-long strings on a
    // failure.
    EXPECT_TRUE(response.body == content) << "body of " << response.body.size() << " bytes differs";
}

TEST_F(MediaServerTest, ServesRangesWithTheirExactBytes)
{
    struct Case {
        std::string range;
        size_t first, length;
    };
    const size_t size = content.size();
    // Both ends of a range are inclusive, so "0-99" is 100 bytes. "-10" means the last ten and
    // starts at 1099990. The last case asks beyond the end and is cut at byte 1099999, again ten
    // bytes.
    const Case cases[] = {
        {"0-99", 0, 100},
        {"262100-262200", 262100, 101},  // across a chunk boundary
        {"0-", 0, size},                 // what a player asks first
        {"1000000-", 1000000, size - 1000000},
        {"-10", size - 10, 10},
        {"1099990-2000000", 1099990, 10},
    };
    for (const auto& c : cases) {
        auto response = fetch(url(video + "/clip.mp4"), {"--header", "Range: bytes=" + c.range});
        // A range that spans the whole file, such as "0-", is still answered with 206 and not 200.
        EXPECT_EQ(response.status, 206) << c.range;
        EXPECT_EQ(response.headers["content-range"],
            "bytes " + std::to_string(c.first) + "-" + std::to_string(c.first + c.length - 1) + "/" +
                std::to_string(size))
            << c.range;
        EXPECT_EQ(response.headers["content-length"], std::to_string(c.length)) << c.range;
        EXPECT_TRUE(response.body == content.substr(c.first, c.length)) << c.range;
    }
}

TEST_F(MediaServerTest, RefusesARangeBeyondTheEnd)
{
    auto response = fetch(url(video + "/clip.mp4"), {"--header", "Range: bytes=5000000-"});
    EXPECT_EQ(response.status, 416);
    EXPECT_EQ(response.headers["content-range"], "bytes */" + std::to_string(content.size()));
    EXPECT_EQ(response.body, "");
}

TEST_F(MediaServerTest, AnswersHeadWithTheLengthAndNoBody)
{
    auto response = fetch(url(video + "/clip.mp4"), {"--head"});
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers["content-length"], std::to_string(content.size()));
    EXPECT_EQ(response.body, "");
}

TEST_F(MediaServerTest, ServesNamesThatNeedEscapingAndEmptyFiles)
{
    // The space and the two UTF-8 bytes of é have to survive encoding and decoding to find the
    // file.
    auto named = fetch(url(video + "/My clip é.webm"));
    EXPECT_EQ(named.status, 200);
    EXPECT_EQ(named.headers["content-type"], "video/webm");
    EXPECT_EQ(named.body, "webm");

    auto empty = fetch(url(video + "/sub/empty.mkv"));
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.headers["content-type"], "video/x-matroska");
    EXPECT_EQ(empty.body, "");
}

TEST_F(MediaServerTest, RefusesEveryWayOut)
{
    const std::string& token_part = base;  // ends with "/"
    struct Case {
        std::string address;
        int status;
    };
    // The expected statuses follow a pattern: 400 when the decoded address is no usable absolute
    // path, 403 when it leads out of the scope, 404 when it lies inside but is no file to serve.
    // "%252F" decodes once to the text "%2F", which is not a slash, so the path stays relative;
    // decoding twice would turn it into an absolute one.
    const Case cases[] = {
        {url(root + "/outside/secret.mp4"), 403},  // outside the scope
        {url(video + "/../outside/secret.mp4"), 403},
        {token_part + percent_encode(video) + "%2F%2e%2e%2Foutside%2Fsecret.mp4", 403},
        // Plain dot segments are removed from the address before it reaches the server, which
        // takes the token along here and leaves a relative path.
        {token_part + percent_encode(video) + "/../outside/secret.mp4", 400},
        {token_part + video + "/../outside/secret.mp4", 403},
        {token_part + "%252F" + percent_encode(root.substr(1) + "/outside/secret.mp4"), 400},
        {token_part + "..%2F..%2Foutside%2Fsecret.mp4", 400},
        {token_part + percent_encode(video + "/clip.mp4") + "%00", 400},
        {url(video + "/link.mp4"), 403},     // a link inside the scope leading out of it
        {url(video + "/missing.mp4"), 404},  // nothing there
        {url(video + "/sub"), 404},          // a folder is not media
    };
    for (const auto& [address, status] : cases) {
        auto response = fetch(address);
        EXPECT_EQ(response.status, status) << address;
        // "secret" is both the content and part of the name of the outside file, so a refusal may
        // neither leak the one nor echo the other.
        EXPECT_EQ(response.body.find("secret"), std::string::npos) << address;
    }
}

TEST_F(MediaServerTest, RefusesAWrongOrMissingToken)
{
    // Starting at size() - 2 skips the closing slash, so the search finds the one before the token
    // and the origin ends at the port.
    std::string origin = base.substr(0, base.rfind('/', base.size() - 2));
    for (std::string address : {origin + "/00000000000000000000000000000000/" + percent_encode(video + "/clip.mp4"),
             origin + "/" + percent_encode(video + "/clip.mp4"), origin + "/"}) {
        auto response = fetch(address);
        // 404 with an empty body in all three cases, though the video exists: without the token,
        // nothing reveals which paths do.
        EXPECT_EQ(response.status, 404) << address;
        EXPECT_EQ(response.body, "") << address;
    }
}

TEST_F(MediaServerTest, AcceptsOnlyGetAndHead)
{
    auto response = fetch(url(video + "/clip.mp4"), {"--request", "POST", "--data", "x"});
    EXPECT_EQ(response.status, 405);
    EXPECT_EQ(response.headers["allow"], "GET, HEAD");
}

TEST_F(MediaServerTest, LaterGrantsCount)
{
    std::string secret = root + "/outside/secret.mp4";
    EXPECT_EQ(fetch(url(secret)).status, 403);
    scopes.grant(secret, GrantKind::File);
    // The running server has to be handed the changed scope. It is not restarted, so the address
    // refused before is the one that now works.
    server->update_scope(scopes.media);
    auto response = fetch(url(secret));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "secret");
}

// A FIFO would block an ordinary open until a writer comes, and a device could be read for ever:
// neither is ever opened for reading, and the server goes on answering.
TEST_F(MediaServerTest, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    ASSERT_EQ(::mkfifo((video + "/pipe.mp4").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", video + "/zero.mp4");
    // The device is granted explicitly, so the scope no longer stands in the way and the 404 has
    // to come from the kind of file.
    scopes.grant("/dev/zero", GrantKind::File);
    server->update_scope(scopes.media);
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socket_path = video + "/socket.mp4";
    // Strictly shorter, which leaves a zero byte after the path in the zeroed address.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    for (auto name : {"/pipe.mp4", "/zero.mp4", "/socket.mp4"}) {
        // If the server blocked on one of these, curl would give up after five seconds and the
        // status would be 0.
        auto response = fetch(url(video + name), {"--max-time", "5"});
        EXPECT_EQ(response.status, 404) << name;
        EXPECT_EQ(response.body, "") << name;
    }
    EXPECT_EQ(fetch(url(video + "/clip.mp4")).status, 200);
    ::close(listening);
}

TEST_F(MediaServerTest, AdmitsHundredsOfConnectionsOpenedAtOnce)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_GE(limit.rlim_max, 1000u);
    // Both ends of each connection live in this process, so 300 connections need 600 descriptors.
    // Raising the soft limit up to the hard one takes no privilege.
    rlimit raised{limit.rlim_max, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);

    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < 300; ++i)
        connections.push_back(std::make_unique<Connection>(server->port()));
    // Established by the system's backlog, before the server has accepted them; a short
    // backlog leaves the rest to retry their opening for many seconds.
    for (auto& connection : connections)
        ASSERT_TRUE(connection->wait_connected(3000));
    std::string request = get_request(url(video + "/My clip é.webm"));
    for (auto& connection : connections)
        connection->send(request);
    // Read one after another; the short answers to the others wait in their sockets meanwhile.
    for (auto& connection : connections) {
        auto response = connection->read_all(20000);
        EXPECT_TRUE(response.starts_with("HTTP/1.1 200")) << response.substr(0, 40);
        EXPECT_TRUE(response.ends_with("\r\n\r\nwebm")) << response.substr(0, 40);
    }
    connections.clear();
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Idle connections are closed after the idle timeout, so a crowd of them holds the server's
// places only for that long.
TEST_F(MediaServerTest, ClosesIdleConnectionsAndServesAgainOnceTheyAreGone)
{
    // Replaces the server from SetUp. Six idle connections exceed its four places, yet all six
    // count as connected, because the system completes the handshake before the server accepts.
    start({.max_open = 4, .idle_timeout_seconds = 1});
    std::vector<std::unique_ptr<Connection>> idle;
    for (int i = 0; i < 6; ++i) {
        idle.push_back(std::make_unique<Connection>(server->port()));
        ASSERT_TRUE(idle.back()->wait_connected(3000));
    }
    // This request queues behind the idle six and gets its turn as they time out, hence more time
    // than the usual 20 seconds.
    auto response = fetch(url(video + "/clip.mp4"), {"--max-time", "30"});
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body == content);
    // Closed by the server: the read ends without a byte.
    EXPECT_EQ(idle.front()->read_all(10000), "");
}

// Running out of descriptors makes an accept fail; the server accepts again once some are free.
TEST_F(MediaServerTest, AcceptsAgainAfterRunningOutOfDescriptors)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Made while descriptors remain; connected once they have run out, so the server's accept
    // of it is what fails.
    Connection starved;
    size_t open_now = std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    // The limit bounds descriptor numbers, so the fillers below need only a few opens to reach it.
    rlimit lowered{open_now + 16, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    // Saved at once, because the calls that follow may overwrite errno.
    int exhausted = errno;
    starved.connect_to(server->port());
    // Kept in a variable instead of asserted here: a failure would leave the test with the fillers
    // open and the limit lowered. The checks come after both are undone.
    bool connected = starved.wait_connected(3000);
    // Gives the server's thread time to try the waiting connection and fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int fd : fillers)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_EQ(exhausted, EMFILE);
    ASSERT_TRUE(connected);

    // The connection that waited through the shortage must still be answered, and then a new one
    // too. curl needs descriptors of its own, so it could not run earlier.
    starved.send(get_request(url(video + "/My clip é.webm")));
    EXPECT_TRUE(starved.read_all(20000).ends_with("\r\n\r\nwebm"));
    EXPECT_EQ(fetch(url(video + "/My clip é.webm")).body, "webm");
}

}  // namespace
}  // namespace snibo
