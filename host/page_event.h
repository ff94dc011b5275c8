// Events from the host to the page (files dropped, the window asked to close) all take one
// shape: a DOM event "snibo:NAME" on the window whose detail is a JSON object.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace snibo {

// The script that dispatches the event `name` with `detail` to the page:
//   window.dispatchEvent(new CustomEvent("snibo:NAME", {detail: DETAIL}))
// The script is one line and stays whole whatever the detail's texts hold: quotes, backslashes,
// line breaks, "</script>", U+2028 and U+2029 are escaped, and bytes that are not UTF-8 are
// replaced with U+FFFD. `detail` must be an object.
std::string page_event_script(std::string_view name, const nlohmann::json& detail);

}  // namespace snibo
