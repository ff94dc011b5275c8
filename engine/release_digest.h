// Checking a downloaded release archive against the SHA-256 digest published for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace snibo {

// The digest that a published digest text gives for the archive `archive_name`, in lower case.
// A digest list holds one "HEX  name" line per published file (as checksum tools write it, "*"
// before the name in binary mode); the line whose name is the archive's gives its digest. A text
// that is one bare digest and nothing else is the digest of the archive it is published beside.
// Digests are 64 hex digits, either case. Nothing when the text gives none for the archive.
std::optional<std::string> published_sha256_digest(std::string_view published, std::string_view archive_name);

// Fetches the published digest text with curl and compares the digest it gives for the archive
// with the archive's own. Any failure along the way is the same failure: the archive cannot be
// trusted.
Status verify_release_archive(
    const std::string& curl, const std::string& digest_url, const std::filesystem::path& archive);

}  // namespace snibo
