#include "host/json_reader.h"

#include <string>

namespace snibo {

namespace {

using nlohmann::json;

// Builds the value as the library's own reader does, refusing to go deeper than the limit and
// keeping the reason of a failure in our own words instead of the library's exception.
class LimitedBuilder {
public:
    explicit LimitedBuilder(json& result) : m_builder(result, false) {}

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text)
    {
        return m_builder.number_float(value, text);
    }
    bool string(json::string_t& value) { return m_builder.string(value); }
    bool binary(json::binary_t& value) { return m_builder.binary(value); }
    bool key(json::string_t& value) { return m_builder.key(value); }

    bool start_object(std::size_t size) { return enter() && m_builder.start_object(size); }
    bool end_object()
    {
        --m_depth;
        return m_builder.end_object();
    }
    bool start_array(std::size_t size) { return enter() && m_builder.start_array(size); }
    bool end_array()
    {
        --m_depth;
        return m_builder.end_array();
    }

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& exception)
    {
        // 406: a number that the lexer read but a double cannot hold ("1e400").
        std::string what = exception.id == 406 ? "a number out of range" : "not valid JSON";
        m_error = what + " at byte " + std::to_string(position > 0 ? position - 1 : 0);
        return false;
    }

    const std::string& error() const { return m_error; }

private:
    bool enter()
    {
        if (++m_depth <= max_json_depth)
            return true;
        m_error = "nested deeper than " + std::to_string(max_json_depth) + " levels";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_builder;
    std::size_t m_depth = 0;
    std::string m_error;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_space(text[at]))
        ++at;
    return at;
}

// Just past the string that starts at `at`.
std::size_t string_end(std::string_view text, std::size_t at)
{
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return text.size();
}

// Just past the value that starts at `at`; without recursion, so any depth is fine.
std::size_t value_end(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return text.size();
    if (text[at] == '"')
        return string_end(text, at);
    if (text[at] == '{' || text[at] == '[') {
        std::size_t depth = 0;
        while (at < text.size()) {
            char c = text[at];
            if (c == '"') {
                at = string_end(text, at);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return at + 1;
            ++at;
        }
        return text.size();
    }
    while (at < text.size() && !is_space(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']')
        ++at;
    return at;
}

// Whether the key, a string as written, names `name`; escapes are rare in keys, so only then is
// the key decoded.
bool key_names(std::string_view key, std::string_view name)
{
    if (key.size() < 2)
        return false;
    if (key.find('\\') == std::string_view::npos)
        return key.substr(1, key.size() - 2) == name;
    auto decoded = json::parse(key, nullptr, false);
    return decoded.is_string() && decoded.get_ref<const std::string&>() == name;
}

}  // namespace

Result<json> read_json(std::string_view text)
{
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        return Error{"a NUL byte at byte " + std::to_string(nul)};
    json value;
    LimitedBuilder builder(value);
    if (!json::sax_parse(text.begin(), text.end(), &builder))
        return Error{builder.error()};
    return value;
}

std::optional<std::string_view> member_text(std::string_view object_text, std::string_view name)
{
    std::size_t at = skip_space(object_text, 0);
    if (at >= object_text.size() || object_text[at] != '{')
        return std::nullopt;
    std::optional<std::string_view> found;
    at = skip_space(object_text, at + 1);
    while (at < object_text.size() && object_text[at] == '"') {
        std::size_t key_end = string_end(object_text, at);
        auto key = object_text.substr(at, key_end - at);
        // Past the colon to the value.
        std::size_t value_start = skip_space(object_text, skip_space(object_text, key_end) + 1);
        std::size_t end = value_end(object_text, value_start);
        if (key_names(key, name))
            found = object_text.substr(value_start, end - value_start);
        at = skip_space(object_text, end);
        if (at < object_text.size() && object_text[at] == ',')
            at = skip_space(object_text, at + 1);
    }
    return found;
}

}  // namespace snibo
