// Base64 with the standard alphabet and padding, for bytes that travel inside JSON texts.
#pragma once

#include <string>
#include <string_view>

namespace snibo {

std::string base64_encode(std::string_view bytes);

}  // namespace snibo
