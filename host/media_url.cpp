#include "host/media_url.h"

#include <utility>

namespace snibo {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

bool is_unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~';
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compares every byte whatever the first difference, so the answer time says nothing about
// how much of a guessed token was right.
bool same_token(std::string_view given, std::string_view token)
{
    if (given.size() != token.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

}  // namespace

std::string percent_encode(std::string_view text)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (unsigned char c : text) {
        if (is_unreserved(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex_digits[c >> 4];
            encoded += hex_digits[c & 0xF];
        }
    }
    return encoded;
}

std::optional<std::string> percent_decode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hex_value(text[i + 1]);
        int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::string media_url_path(std::string_view token, std::string_view file_path)
{
    std::string path = "/";
    path += token;
    path += '/';
    path += percent_encode(file_path);
    return path;
}

MediaRequest read_media_request(std::string_view request_path, std::string_view token)
{
    if (!request_path.starts_with('/'))
        return {MediaRequest::Outcome::Malformed, {}};
    request_path.remove_prefix(1);
    auto slash = request_path.find('/');
    if (slash == std::string_view::npos || !same_token(request_path.substr(0, slash), token))
        return {MediaRequest::Outcome::WrongToken, {}};
    auto file_path = percent_decode(request_path.substr(slash + 1));
    if (!file_path || !file_path->starts_with('/') || file_path->find('\0') != std::string::npos)
        return {MediaRequest::Outcome::Malformed, {}};
    return {MediaRequest::Outcome::File, std::move(*file_path)};
}

}  // namespace snibo
