// Reading the named arguments of a command, with the error texts the interface expects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/result.h"

namespace snibo {

// The argument `name` of `command` as a text; fails when the arguments are no object, the
// key is absent or its value is not a JSON string.
Result<std::string> string_argument(const nlohmann::json& arguments, std::string_view command, std::string_view name);

// As string_argument, for a value of any kind.
Result<nlohmann::json> any_argument(const nlohmann::json& arguments, std::string_view command, std::string_view name);

// As string_argument, for a JSON boolean.
Result<bool> boolean_argument(const nlohmann::json& arguments, std::string_view command, std::string_view name);

// As boolean_argument, but `absent` when the key is absent.
Result<bool> optional_boolean_argument(
    const nlohmann::json& arguments, std::string_view command, std::string_view name, bool absent);

// As string_argument, for a JSON array of strings.
Result<std::vector<std::string>> string_list_argument(
    const nlohmann::json& arguments, std::string_view command, std::string_view name);

// As string_argument, for a JSON number without a fraction from `lowest` to `highest`.
Result<long long> whole_number_argument(const nlohmann::json& arguments, std::string_view command,
    std::string_view name, long long lowest, long long highest);

// As string_argument, for a JSON array of such numbers.
Result<std::vector<long long>> whole_number_list_argument(const nlohmann::json& arguments, std::string_view command,
    std::string_view name, long long lowest, long long highest);

// Options that only shape what the user sees (a dialog's title, its filters) are read leniently:
// an absent or mistyped option counts as an empty text or as false.
std::string text_option(const nlohmann::json& options, std::string_view name);
bool flag_option(const nlohmann::json& options, std::string_view name);

// What kind of JSON value this is, repeating booleans, numbers and texts: "integer `1`".
std::string describe_json_value(const nlohmann::json& value);

// The failure text for a command name that is none of ours.
std::string unknown_command_error(std::string_view command);

}  // namespace snibo
