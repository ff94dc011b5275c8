#include "engine/crop.h"

#include <utility>

namespace snibo {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Moves `at` past one or more digits; false when there is none.
bool skip_digits(std::string_view text, std::size_t& at)
{
    auto start = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at > start;
}

}  // namespace

bool is_number_text(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    if (!skip_digits(text, at))
        return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!skip_digits(text, at))
            return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!skip_digits(text, at))
            return false;
    }
    return at == text.size();
}

Status check_crop_texts(const CropTexts& crop)
{
    const std::pair<const char*, const std::string*> arguments[] = {
        {"x", &crop.x}, {"y", &crop.y}, {"w", &crop.w}, {"h", &crop.h}};
    for (const auto& [name, text] : arguments) {
        if (!is_number_text(*text))
            return Error{"invalid number text for `" + std::string(name) + "`: " + *text};
    }
    return {};
}

void crop_filter_args(std::vector<std::string>& args, const CropTexts& crop, Pad pad)
{
    // Only the exact texts mean the whole frame; "1.0" is taken as a crop, which changes nothing.
    if (crop.w == "1" && crop.h == "1")
        return;
    // Each expression is the fraction of the frame size rounded to the nearest pixel, halves up:
    // width, height, left edge, top edge.
    std::string filter = "crop=floor(in_w*" + crop.w + "+0.5):floor(in_h*" + crop.h + "+0.5):floor(in_w*" + crop.x +
        "+0.5):floor(in_h*" + crop.y + "+0.5)";
    if (pad == Pad::Yes)
        filter += ",pad=ceil(in_w/2)*2:ceil(in_h/2)*2";
    args.push_back("-filter:v");
    args.push_back(std::move(filter));
}

}  // namespace snibo
