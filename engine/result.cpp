#include "engine/result.h"

#include <cstring>

namespace snibo {

Error os_error(int errno_value)
{
    return Error{std::string(std::strerror(errno_value)) + " (os error " + std::to_string(errno_value) + ")"};
}

}  // namespace snibo
