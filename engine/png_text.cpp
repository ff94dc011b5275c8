#include "engine/png_text.h"

#include <array>
#include <cstdint>

namespace snibo {

namespace {

constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";

std::array<std::uint32_t, 256> crc_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t crc32(std::string_view bytes)
{
    static const auto table = crc_table();
    std::uint32_t c = 0xffffffffU;
    for (char byte : bytes)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffU;
}

std::uint32_t read_u32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void append_u32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void append_chunk(std::string& out, std::string_view type, std::string_view data)
{
    append_u32(out, static_cast<std::uint32_t>(data.size()));
    std::string typed(type);
    typed += data;
    out += typed;
    append_u32(out, crc32(typed));
}

struct Chunk {
    std::string_view type;
    std::string_view data;
    std::size_t end = 0;  // offset just past the chunk's check value
};

// The chunk at `at`; none when it does not fit in the bytes.
std::optional<Chunk> chunk_at(std::string_view png, std::size_t at)
{
    if (png.size() < at || png.size() - at < 12)
        return std::nullopt;
    std::uint32_t length = read_u32(png, at);
    if (png.size() - at - 12 < length)
        return std::nullopt;
    return Chunk{png.substr(at + 4, 4), png.substr(at + 8, length), at + 12 + length};
}

// The text of an "iTXt" chunk without compression; none for a compressed one.
std::optional<std::pair<std::string, std::string>> international_text(std::string_view data)
{
    auto keyword_end = data.find('\0');
    if (keyword_end == std::string_view::npos || data.size() < keyword_end + 3 || data[keyword_end + 1] != 0)
        return std::nullopt;
    auto language_end = data.find('\0', keyword_end + 3);
    auto translated_end = language_end == std::string_view::npos ? language_end : data.find('\0', language_end + 1);
    if (translated_end == std::string_view::npos)
        return std::nullopt;
    return std::pair{std::string(data.substr(0, keyword_end)), std::string(data.substr(translated_end + 1))};
}

bool valid_keyword(std::string_view keyword)
{
    if (keyword.empty() || keyword.size() > 79)
        return false;
    for (char c : keyword) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || (byte > 126 && byte < 161))
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::map<std::string, std::string>> png_texts(std::string_view png)
{
    if (!png.starts_with(signature))
        return std::nullopt;
    std::map<std::string, std::string> texts;
    std::size_t at = signature.size();
    while (auto chunk = chunk_at(png, at)) {
        if (chunk->type == "tEXt") {
            auto split = chunk->data.find('\0');
            if (split != std::string_view::npos)
                texts.emplace(chunk->data.substr(0, split), chunk->data.substr(split + 1));
        } else if (chunk->type == "iTXt") {
            if (auto text = international_text(chunk->data))
                texts.insert(std::move(*text));
        } else if (chunk->type == "IEND") {
            return texts;
        }
        at = chunk->end;
    }
    return std::nullopt;
}

Result<std::string> with_png_texts(std::string_view png, const PngTexts& texts)
{
    auto header = png.starts_with(signature) ? chunk_at(png, signature.size()) : std::nullopt;
    if (!header || header->type != "IHDR")
        return Error{"not a PNG picture"};
    std::string out(png.substr(0, header->end));
    for (const auto& [keyword, text] : texts) {
        if (!valid_keyword(keyword) || text.find('\0') != std::string::npos)
            return Error{"invalid PNG text " + keyword};
        append_chunk(out, "tEXt", keyword + '\0' + text);
    }
    out += png.substr(header->end);
    return out;
}

std::string blank_png()
{
    std::string png(signature);
    // 1 by 1, 8 bits, grey with alpha.
    append_chunk(png, "IHDR", std::string_view("\0\0\0\1\0\0\0\1\x08\x04\0\0\0", 13));
    // One row: filter byte 0 and a transparent pixel, deflated.
    append_chunk(png, "IDAT", std::string_view("\x78\x9c\x63\x60\x60\x00\x00\x00\x03\x00\x01", 11));
    append_chunk(png, "IEND", "");
    return png;
}

}  // namespace snibo
