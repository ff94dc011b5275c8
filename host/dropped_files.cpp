#include "host/dropped_files.h"

#include "host/page_event.h"

namespace snibo {

std::string accept_dropped_files(const std::vector<std::string>& paths, const GrantFunction& grant)
{
    for (const auto& path : paths)
        grant(path, GrantKind::File);
    return page_event_script("file-drop", {{"paths", paths}});
}

}  // namespace snibo
