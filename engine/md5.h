// MD5 digests, which name the files of the desktop's shared thumbnail cache; never a check of
// anything's integrity.
#pragma once

#include <string>
#include <string_view>

namespace snibo {

// The digest of the bytes as 32 lower-case hex digits.
std::string md5_hex(std::string_view bytes);

}  // namespace snibo
