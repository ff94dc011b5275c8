#include "engine/release_digest.h"

#include "engine/file_descriptor.h"
#include "engine/process.h"
#include "engine/sha256.h"

namespace snibo {

namespace {

// A digest file is one short line; anything longer is not one.
constexpr std::size_t max_digest_text = 4096;

// Plain ASCII tests: the locale the program runs under must not change what a digest is.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::optional<char> lower_hex_digit(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
        return c;
    if (c >= 'A' && c <= 'F')
        return static_cast<char>(c - 'A' + 'a');
    return std::nullopt;
}

// curl's standard output, or nothing when curl fails or says more than a digest file would.
std::optional<std::string> fetch_digest_text(const std::string& curl, const std::string& digest_url)
{
    // -f: an HTTP error page must not pass for the digest text.
    auto child = spawn({.argv = {curl, "-fsSL", digest_url}, .output = Stream::Pipe});
    if (!child)
        return std::nullopt;
    auto text = read_all(child->output_fd(), max_digest_text);
    // Closing our end first stops a curl that still has more to say.
    child->close_output();
    auto status = child->wait();
    if (!text || !status || !status->success() || text->size() > max_digest_text)
        return std::nullopt;
    return std::move(*text);
}

}  // namespace

std::optional<std::string> parse_sha256_digest(std::string_view published)
{
    std::size_t start = 0;
    while (start < published.size() && is_space(published[start]))
        ++start;
    std::size_t end = start;
    while (end < published.size() && !is_space(published[end]))
        ++end;
    std::string token(published.substr(start, end - start));
    if (token.size() != 64)
        return std::nullopt;
    for (char& c : token) {
        auto digit = lower_hex_digit(c);
        if (!digit)
            return std::nullopt;
        c = *digit;
    }
    return token;
}

Status verify_release_archive(
    const std::string& curl, const std::string& digest_url, const std::filesystem::path& archive)
{
    Error untrusted{"Failed to download ffmpeg"};
    auto text = fetch_digest_text(curl, digest_url);
    if (!text)
        return untrusted;
    auto expected = parse_sha256_digest(*text);
    if (!expected)
        return untrusted;
    auto actual = sha256_file(archive);
    if (!actual || *actual != *expected)
        return untrusted;
    return {};
}

}  // namespace snibo
