// Local media for the web view, whose player cannot read from the asset scheme: a small HTTP
// server on the loopback interface that answers only files in the media scope.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/result.h"
#include "host/access_scope.h"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;

namespace snibo {

class MediaServer {
public:
    // Listens on 127.0.0.1 on a port the system picks, under a fresh random token, and serves
    // from the calling thread's thread-default main context. The scope is consulted on every
    // request, so later grants count; it must outlive the server.
    static Result<std::unique_ptr<MediaServer>> start(const AccessScope& media_scope);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    std::uint16_t port() const { return m_port; }
    const std::string& token() const { return m_token; }
    // "http://127.0.0.1:PORT/TOKEN/": a media URL is this and the percent-encoded path.
    std::string base_url() const;
    // The URL of a file: http://127.0.0.1:PORT/TOKEN/<percent-encoded absolute path>.
    std::string media_url(std::string_view path) const;

private:
    MediaServer(const AccessScope& media_scope, std::string token);
    void serve(SoupServerMessage* message) const;
    static void on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, void* self);

    const AccessScope& m_scope;
    std::string m_token;
    SoupServer* m_server = nullptr;
    std::uint16_t m_port = 0;
};

}  // namespace snibo
