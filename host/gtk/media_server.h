// Local media for the web view, whose player cannot read from the asset scheme: a small HTTP
// server on the loopback interface that answers only files in the media scope.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/result.h"
#include "host/access_scope.h"
#include "host/filmstrip_cache.h"
#include "host/gtk/connection_gate.h"
#include "host/media_socket.h"
#include "host/thumbnail_cache.h"

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace snibo {

class MediaServer {
public:
    // Listens on 127.0.0.1 on a port the system picks, under a fresh random token, and serves on
    // a thread of its own with its own main context, so that no request, however slow or
    // hostile, can hold up the caller's loop. The server judges requests by its own copy of
    // the scope; `update_scope` replaces it after a grant. A media URL followed by "?thumbnail"
    // answers the video's picture from the thumbnail cache instead, when it holds one; followed
    // by "?filmstrip=TIME&height=HEIGHT", a picture from the filmstrip cache.
    static Result<std::unique_ptr<MediaServer>> start(AccessScope media_scope, ConnectionLimits limits = {},
        ThumbnailCache thumbnails = {}, std::shared_ptr<const FilmstripCache> filmstrips = {});
    // Stops serving and waits for the server's thread.
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    std::uint16_t port() const { return m_port; }
    // "http://127.0.0.1:PORT/TOKEN/": a media URL is this and the percent-encoded path.
    std::string base_url() const;
    // "snibo-media://TOKEN/": the player's address of a file is this and the percent-encoded
    // path, read by the player's own source through the socket at `player_socket_path`, under
    // the same token and scope.
    std::string player_base_url() const;
    std::string player_socket_path() const { return m_player->path(); }

    // Replaces the scope requests are judged by; from any thread. Requests read after it
    // returns see the new scope.
    void update_scope(AccessScope media_scope);

private:
    struct Serving;
    // The scope is read on the server's thread and replaced on the caller's: a copy is swapped
    // in whole, so a request holds one consistent scope while it is judged.
    struct SharedScope {
        std::mutex mutex;
        std::shared_ptr<const AccessScope> current;

        std::shared_ptr<const AccessScope> read()
        {
            std::lock_guard lock(mutex);
            return current;
        }
    };

    explicit MediaServer(std::string token) : m_token(std::move(token)) {}
    void run(ConnectionLimits limits, std::promise<Result<std::uint16_t>>& started);

    std::string m_token;
    ThumbnailCache m_thumbnails;
    std::shared_ptr<const FilmstripCache> m_filmstrips;
    std::uint16_t m_port = 0;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::shared_ptr<SharedScope> m_scope = std::make_shared<SharedScope>();
    std::thread m_thread;
    std::unique_ptr<MediaSocket> m_player;
};

}  // namespace snibo
