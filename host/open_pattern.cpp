#include "host/open_pattern.h"

#include <locale.h>
#include <wctype.h>

#include "engine/utf8.h"

namespace snibo {

namespace {

constexpr std::string_view open_prefixes[] = {"mailto:", "tel:", "http://", "https://", "file:///"};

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
        auto first = first_character(rest);
        return first && is_word_character(first->code_point) && rest.size() > first->length;
    }
    return false;
}

}  // namespace snibo
