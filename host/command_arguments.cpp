#include "host/command_arguments.h"

namespace snibo {

namespace {

// Texts that came from the outside may hold bytes that are not UTF-8; they are shown, not
// refused.
std::string dump(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string invalid_args(std::string_view command, std::string_view name, const std::string& reason)
{
    std::string text = "invalid args `";
    text.append(name).append("` for command `").append(command).append("`: ").append(reason);
    return text;
}

// The argument's value, or the failure for an absent one.
Result<const nlohmann::json*> find_argument(
    const nlohmann::json& arguments, std::string_view command, std::string_view name)
{
    if (arguments.is_object()) {
        auto found = arguments.find(name);
        if (found != arguments.end())
            return &*found;
    }
    std::string reason = "command ";
    reason.append(command).append(" missing required key ").append(name);
    return Error{invalid_args(command, name, reason)};
}

Error wrong_type(
    const nlohmann::json& value, std::string_view command, std::string_view name, std::string_view expected)
{
    std::string reason = "invalid type: " + describe_json_value(value) + ", expected ";
    reason.append(expected);
    return Error{invalid_args(command, name, reason)};
}

}  // namespace

Result<std::string> string_argument(const nlohmann::json& arguments, std::string_view command, std::string_view name)
{
    auto value = find_argument(arguments, command, name);
    if (!value)
        return value.error();
    if (!(*value)->is_string())
        return wrong_type(**value, command, name, "a string");
    return (*value)->get<std::string>();
}

Result<nlohmann::json> any_argument(const nlohmann::json& arguments, std::string_view command, std::string_view name)
{
    auto value = find_argument(arguments, command, name);
    if (!value)
        return value.error();
    return **value;
}

Result<bool> boolean_argument(const nlohmann::json& arguments, std::string_view command, std::string_view name)
{
    auto value = find_argument(arguments, command, name);
    if (!value)
        return value.error();
    if (!(*value)->is_boolean())
        return wrong_type(**value, command, name, "a boolean");
    return (*value)->get<bool>();
}

Result<bool> optional_boolean_argument(
    const nlohmann::json& arguments, std::string_view command, std::string_view name, bool absent)
{
    if (!arguments.is_object() || !arguments.contains(name))
        return absent;
    return boolean_argument(arguments, command, name);
}

Result<std::vector<std::string>> string_list_argument(
    const nlohmann::json& arguments, std::string_view command, std::string_view name)
{
    auto value = find_argument(arguments, command, name);
    if (!value)
        return value.error();
    if (!(*value)->is_array())
        return wrong_type(**value, command, name, "a sequence of strings");
    std::vector<std::string> texts;
    for (const auto& item : **value) {
        if (!item.is_string())
            return wrong_type(item, command, name, "a string");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

namespace {

Result<long long> whole_number(
    const nlohmann::json& number, std::string_view command, std::string_view name, long long lowest, long long highest)
{
    auto expected = "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
    // Only integers as JSON writes them: "2.0" is read as a fraction, as "2.5" is.
    if (!number.is_number_integer())
        return wrong_type(number, command, name, expected);
    // Numbers beyond the signed range arrive unsigned and are too large for any range here.
    if (!number.is_number_unsigned() || number.get<unsigned long long>() <= static_cast<unsigned long long>(highest)) {
        auto whole = number.get<long long>();
        if (whole >= lowest && whole <= highest)
            return whole;
    }
    return Error{
        invalid_args(command, name, "invalid value: " + describe_json_value(number) + ", expected " + expected)};
}

}  // namespace

Result<long long> whole_number_argument(const nlohmann::json& arguments, std::string_view command,
    std::string_view name, long long lowest, long long highest)
{
    auto value = find_argument(arguments, command, name);
    if (!value)
        return value.error();
    return whole_number(**value, command, name, lowest, highest);
}

Result<std::vector<long long>> whole_number_list_argument(const nlohmann::json& arguments, std::string_view command,
    std::string_view name, long long lowest, long long highest)
{
    auto value = find_argument(arguments, command, name);
    if (!value)
        return value.error();
    if (!(*value)->is_array())
        return wrong_type(**value, command, name, "a sequence of whole numbers");
    std::vector<long long> numbers;
    for (const auto& item : **value) {
        auto number = whole_number(item, command, name, lowest, highest);
        if (!number)
            return number.error();
        numbers.push_back(*number);
    }
    return numbers;
}

std::string text_option(const nlohmann::json& options, std::string_view name)
{
    if (!options.is_object())
        return {};
    auto found = options.find(name);
    return found != options.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flag_option(const nlohmann::json& options, std::string_view name)
{
    if (!options.is_object())
        return false;
    auto found = options.find(name);
    return found != options.end() && found->is_boolean() && found->get<bool>();
}

std::string describe_json_value(const nlohmann::json& value)
{
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
    case Type::discarded:
        return "null";
    case Type::boolean:
        return "boolean `" + dump(value) + "`";
    case Type::number_integer:
    case Type::number_unsigned:
        return "integer `" + dump(value) + "`";
    case Type::number_float:
        return "floating point `" + dump(value) + "`";
    case Type::string:
        return "string " + dump(value);
    case Type::array:
    case Type::binary:
        return "sequence";
    case Type::object:
        return "map";
    }
    return "unknown value";
}

std::string unknown_command_error(std::string_view command)
{
    std::string text = "command ";
    text.append(command).append(" not found");
    return text;
}

}  // namespace snibo
