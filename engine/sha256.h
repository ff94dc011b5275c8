// SHA-256 digests, for checking a downloaded archive against the value published for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace snibo {

class Sha256 {
public:
    void update(std::string_view bytes);
    // The digest of everything fed so far as 64 lower-case hex digits; feeding may go on after.
    std::string hex_digest() const;

private:
    void add_byte(unsigned char byte);
    void compress_block();

    std::array<std::uint32_t, 8> m_state{
        0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> m_block{};
    std::size_t m_block_size = 0;
    std::uint64_t m_total_bytes = 0;
};

std::string sha256_hex(std::string_view bytes);

// Reads the file in chunks, so an archive of any size costs the same small buffer.
Result<std::string> sha256_file(const std::filesystem::path& path);

}  // namespace snibo
