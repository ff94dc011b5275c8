// The web-content view that shows the interface, and what it may and may not do.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace snibo {

struct ViewOptions {
    // Where the view keeps its local storage, so that the interface's settings survive restarts.
    std::string data_folder;
    // Prefix of the addresses under which local media are streamed.
    std::string media_base_url;
    // Prefix of the player's addresses of local media, and the socket its source asks through.
    std::string player_base_url;
    std::string player_socket_path;
    // Test builds only: the view is driven by WebKitWebDriver.
    bool controlled_by_automation = false;
};

// A view that shows only the interface: it never navigates elsewhere, opens no windows, and has
// neither context menu nor inspector unless this is a developer build.
WebKitWebView* create_web_view(const ViewOptions& options);

}  // namespace snibo
