// The text chunks of PNG files: the desktop's shared thumbnails carry what they show (the
// file's URI and modification time) in them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/result.h"

namespace snibo {

using PngTexts = std::vector<std::pair<std::string, std::string>>;

// The keyword and text of every uncompressed text chunk ("tEXt", and "iTXt" without
// compression); none when the bytes are not a PNG file whose chunks are whole up to "IEND".
std::optional<std::map<std::string, std::string>> png_texts(std::string_view png);

// The PNG file with a "tEXt" chunk for each pair right after its header chunk. Keywords are 1 to
// 79 printable Latin-1 characters; texts hold no NUL.
Result<std::string> with_png_texts(std::string_view png, const PngTexts& texts);

// A 1 by 1 transparent picture, for a record that carries only text.
std::string blank_png();

}  // namespace snibo
