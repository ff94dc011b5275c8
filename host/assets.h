// The interface's files, compiled into the program Brotli-compressed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"

namespace snibo {

struct EmbeddedAsset {
    std::string_view path;  // "/index.html", "/assets/index-cb42ac4b.js", ...
    std::string_view content_type;
    const unsigned char* compressed;
    std::size_t compressed_size;
};

// Generated at build time from the interface's build output.
const std::vector<EmbeddedAsset>& embedded_assets();

// The asset that answers a request path: the asset of that path; for any other path without a
// file extension, the page itself, so that a reload on a route such as "/videos/2" works.
std::optional<EmbeddedAsset> find_asset(const std::vector<EmbeddedAsset>& assets, std::string_view request_path);

Result<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace snibo
