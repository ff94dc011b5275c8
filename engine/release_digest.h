// Checking a downloaded release archive against the SHA-256 digest published beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace snibo {

// The digest in a published digest text: its first whitespace-separated token, which must be
// 64 hex digits (either case). Fits both the "HEX  name" lines of checksum files and a bare
// digest. Returned in lower case; nothing when the text holds no such token.
std::optional<std::string> parse_sha256_digest(std::string_view published);

// Fetches the published digest with curl and compares it with the archive's own. Any failure
// along the way is the same failure: the archive cannot be trusted.
Status verify_release_archive(
    const std::string& curl, const std::string& digest_url, const std::filesystem::path& archive);

}  // namespace snibo
