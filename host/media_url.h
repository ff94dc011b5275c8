// The addresses of local media: http://127.0.0.1:PORT/TOKEN/<percent-encoded absolute path>.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace snibo {

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX, slashes too.
std::string percent_encode(std::string_view text);

// The bytes the %XX escapes stand for; none for a "%" without two hexadecimal digits after it,
// or for an escape of the NUL byte.
std::optional<std::string> percent_decode(std::string_view text);

// "/TOKEN/" and the encoded path: the path part of a media URL.
std::string media_url_path(std::string_view token, std::string_view file_path);

struct MediaRequest {
    enum class Outcome { File, WrongToken, Malformed };
    Outcome outcome = Outcome::Malformed;
    std::string file_path;  // for Outcome::File: absolute, decoded, not yet resolved
};

// The file a request path names. Escaped and plain slashes both separate names; the decoded
// path must be absolute. Nothing is resolved here: the scope does that.
MediaRequest read_media_request(std::string_view request_path, std::string_view token);

}  // namespace snibo
