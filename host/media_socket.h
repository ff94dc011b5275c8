// The player's own door to local media. WebKitGTK's player reads an HTTP source through the
// network process, and every seek there waits for a fresh range response to arrive in one piece
// (3 to 6 times as long as reading the file). A GStreamer source of ours, loaded into the web
// process (host/gstreamer/), reads the file itself, as the player reads local files; the file
// is opened here, after the same token and scope checks as the media server's, and its
// descriptor is handed over a Unix socket in a folder only this user can enter.
//
// The exchange: the source sends the path part of its address, "/TOKEN/<percent-encoded path>",
// and a newline; the answer is one byte, `MediaAnswer`, carrying the open descriptor when it is
// `File`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/private_folder.h"
#include "engine/result.h"
#include "host/access_scope.h"

namespace snibo {

enum class MediaAnswer : char {
    File = 'F',
    Refused = 'R',  // wrong token, malformed, missing, outside the scope or not a regular file
};

// The scheme of the player's addresses: "snibo-media://TOKEN/<percent-encoded path>".
inline constexpr std::string_view player_media_scheme = "snibo-media";

class MediaSocket {
public:
    // The scope a request is judged by, read afresh for each request.
    using ScopeSource = std::function<std::shared_ptr<const AccessScope>()>;

    // Listens in a new private folder and answers on a thread of its own, one request at a
    // time (each is an open and a few checks, which never block on the file's contents).
    static Result<std::unique_ptr<MediaSocket>> start(std::string token, ScopeSource scope);
    // Stops listening and waits for the thread.
    ~MediaSocket();
    MediaSocket(const MediaSocket&) = delete;
    MediaSocket& operator=(const MediaSocket&) = delete;

    std::string path() const { return (m_folder.path() / "media").string(); }

private:
    MediaSocket(PrivateFolder folder, int listening, std::string token, ScopeSource scope);
    void serve();

    PrivateFolder m_folder;
    int m_listening = -1;
    std::string m_token;
    ScopeSource m_scope;
    std::thread m_thread;
};

// The file the request names, open for reading, from the socket at `socket_path`; an error
// whose text says why when it is refused or cannot be asked.
Result<int> receive_media_file(const std::string& socket_path, std::string_view request_path);

}  // namespace snibo
