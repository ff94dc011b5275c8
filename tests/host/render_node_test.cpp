#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render_node.h"
#include "support/support.h"

namespace snibo {
namespace {

TEST(RenderNode, FoundOnlyAmongTheDevicesAGpuGives)
{
    struct Case {
        std::vector<std::string> devices;
        bool found;
    };
    for (const auto& [devices, found] : std::vector<Case>{
             {{}, false},
             {{"card0"}, false},
             {{"by-path", "card0", "renderD128"}, true},
         }) {
        test::TempDir dir;
        for (const auto& device : devices)
            test::write_file(dir / device, "");
        EXPECT_EQ(has_render_node(dir.path()), found) << testing::PrintToString(devices);
    }
    test::TempDir dir;
    EXPECT_FALSE(has_render_node(dir / "no such folder"));
}

}  // namespace
}  // namespace snibo
