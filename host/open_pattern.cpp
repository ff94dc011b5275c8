#include "host/open_pattern.h"

#include <locale.h>
#include <wctype.h>

#include <optional>

namespace snibo {

namespace {

constexpr std::string_view open_prefixes[] = {"mailto:", "tel:", "http://", "https://", "file:///"};

struct CodePoint {
    char32_t value;
    std::size_t length;  // bytes of its UTF-8 form
};

// The character at the start of the text, if it starts with a well-formed UTF-8 sequence.
std::optional<CodePoint> first_code_point(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return CodePoint{lead, 1};
    std::size_t length = lead > 0xF4 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || text.size() < length)
        return std::nullopt;
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no characters.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < smallest[length] || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
        return std::nullopt;
    return CodePoint{code_point, length};
}

// Unicode's letters and digits as the C library classifies them, independent of the process's
// own locale. Without the C.UTF-8 locale only ASCII counts, which admits fewer targets, never more.
bool is_letter_or_digit(char32_t code_point)
{
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (!unicode)
        return false;
    return ::iswalnum_l(static_cast<wint_t>(code_point), unicode) != 0;
}

bool is_word_character(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return is_letter_or_digit(c);
}

}  // namespace

bool open_target_allowed(std::string_view target)
{
    // The desktop would read the target only up to a NUL: another target than the one checked.
    // A line break is no character that "." accepts, wherever it stands: the whole text must match.
    if (target.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos)
        return false;
    // With no line breaks, "\w+" then ".+" matches exactly when a word character follows the
    // prefix and at least one more character follows that.
    for (auto prefix : open_prefixes) {
        if (!target.starts_with(prefix))
            continue;
        std::string_view rest = target.substr(prefix.size());
        auto first = first_code_point(rest);
        return first && is_word_character(first->value) && rest.size() > first->length;
    }
    return false;
}

}  // namespace snibo
