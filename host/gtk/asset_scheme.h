// The "snibo" URI scheme: the interface's files, served from the assets compiled into the program.
#pragma once

#include <webkit2/webkit2.h>

namespace snibo {

inline constexpr const char* app_scheme = "snibo";
// The address of the page; every address the view may show starts with it.
inline constexpr const char* app_origin = "snibo://app";

void register_asset_scheme(WebKitWebContext* context);

// True when the address belongs to the interface itself.
bool is_app_uri(const char* uri);

}  // namespace snibo
