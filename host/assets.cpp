#include "host/assets.h"

#include <brotli/decode.h>

namespace snibo {

namespace {

bool has_extension(std::string_view path)
{
    auto last_segment = path.substr(path.rfind('/') + 1);
    return last_segment.find('.') != std::string_view::npos;
}

}  // namespace

std::optional<EmbeddedAsset> find_asset(const std::vector<EmbeddedAsset>& assets, std::string_view request_path)
{
    auto lookup = [&](std::string_view path) -> std::optional<EmbeddedAsset> {
        for (const auto& asset : assets) {
            if (asset.path == path)
                return asset;
        }
        return std::nullopt;
    };
    if (auto asset = lookup(request_path))
        return asset;
    if (!has_extension(request_path))
        return lookup("/index.html");
    return std::nullopt;
}

Result<std::string> decompress_asset(const EmbeddedAsset& asset)
{
    auto* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!decoder)
        return Error{"cannot create the Brotli decoder"};
    std::string output;
    const uint8_t* next_in = asset.compressed;
    size_t available_in = asset.compressed_size;
    BrotliDecoderResult result;
    do {
        uint8_t buffer[65536];
        uint8_t* next_out = buffer;
        size_t available_out = sizeof buffer;
        result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
        output.append(reinterpret_cast<char*>(buffer), sizeof buffer - available_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(decoder);
    if (result != BROTLI_DECODER_RESULT_SUCCESS)
        return Error{"damaged asset " + std::string(asset.path)};
    return output;
}

}  // namespace snibo
