// Whether the machine offers a GPU for drawing: the kernel gives each GPU that can render a
// render node, /dev/dri/renderD<N>. Without one, any OpenGL the view uses is Mesa's software
// renderer on the processor.
#pragma once

#include <filesystem>

namespace snibo {

// True when `device_folder` (normally /dev/dri) holds a render node.
bool has_render_node(const std::filesystem::path& device_folder = "/dev/dri");

}  // namespace snibo
