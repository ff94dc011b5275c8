#include "engine/release_digest.h"

#include "engine/file_descriptor.h"
#include "engine/process.h"
#include "engine/sha256.h"

namespace snibo {

namespace {

// A digest list holds a line for each file of a release (a few dozen); anything far longer is
// not one.
constexpr std::size_t max_digest_text = 256 * 1024;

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

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// 64 hex digits, either case, in lower case; nothing when `text` is anything else.
std::optional<std::string> sha256_digest(std::string_view text)
{
    if (text.size() != 64)
        return std::nullopt;
    std::string digest;
    for (char c : text) {
        auto digit = lower_hex_digit(c);
        if (!digit)
            return std::nullopt;
        digest += *digit;
    }
    return digest;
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

std::optional<std::string> published_sha256_digest(std::string_view published, std::string_view archive_name)
{
    auto bare = trimmed(published);
    if (bare.find_first_of(" \t\n\r\v\f") == std::string_view::npos)
        return sha256_digest(bare);
    while (!published.empty()) {
        auto line_end = published.find('\n');
        auto line = trimmed(published.substr(0, line_end));
        published = line_end == std::string_view::npos ? std::string_view() : published.substr(line_end + 1);
        auto digest_end = line.find_first_of(" \t");
        if (digest_end == std::string_view::npos)
            continue;
        auto name = trimmed(line.substr(digest_end));
        // Checksum tools mark a file read in binary mode with "*" before its name.
        if (name.starts_with('*'))
            name.remove_prefix(1);
        if (name == archive_name)
            return sha256_digest(line.substr(0, digest_end));
    }
    return std::nullopt;
}

Status verify_release_archive(
    const std::string& curl, const std::string& digest_url, const std::filesystem::path& archive)
{
    Error untrusted{"Failed to download ffmpeg"};
    auto text = fetch_digest_text(curl, digest_url);
    if (!text)
        return untrusted;
    auto expected = published_sha256_digest(*text, archive.filename().string());
    if (!expected)
        return untrusted;
    auto actual = sha256_file(archive);
    if (!actual || *actual != *expected)
        return untrusted;
    return {};
}

}  // namespace snibo
