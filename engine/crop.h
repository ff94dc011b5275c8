// The crop rectangle of an export: its number texts, their check and the FFmpeg filter made of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"

namespace snibo {

// The crop rectangle as number texts: fractions of the frame, "0", "0", "1", "1" for all of it.
struct CropTexts {
    std::string x, y, w, h;
};

// Whether the filter also pads the cropped picture to even dimensions, which video encoders need.
enum class Pad { No, Yes };

// A decimal number text: an optional "-", digits, optionally "." and digits, optionally "e" or
// "E" with an optional sign and digits. "0.25", "1" and "1e-7" pass; "", ".5", "1." and "+1" fail.
bool is_number_text(std::string_view text);

// Fails, naming the argument, unless all four texts are number texts.
Status check_crop_texts(const CropTexts& crop);

// Appends "-filter:v" and the crop filter, or nothing when `w` and `h` are exactly "1".
void crop_filter_args(std::vector<std::string>& args, const CropTexts& crop, Pad pad);

}  // namespace snibo
