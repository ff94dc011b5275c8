#include "host/command_requests.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "host/command_arguments.h"

namespace snibo {

namespace {

Status read_texts(const nlohmann::json& arguments, std::string_view command,
    std::initializer_list<std::pair<std::string_view, std::string*>> fields)
{
    for (auto [name, field] : fields) {
        auto value = string_argument(arguments, command, name);
        if (!value)
            return value.error();
        *field = std::move(*value);
    }
    return {};
}

struct WholeNumberField {
    std::string_view name;
    int* field;
    int highest;
};

// Every field counts from 1.
Status read_whole_numbers(
    const nlohmann::json& arguments, std::string_view command, std::initializer_list<WholeNumberField> fields)
{
    for (auto [name, field, highest] : fields) {
        auto value = whole_number_argument(arguments, command, name, 1, highest);
        if (!value)
            return value.error();
        *field = static_cast<int>(*value);
    }
    return {};
}

// The section of a clip, read in its command's order: input, output, start, duration, audio.
template <typename Request>
Status read_section(const nlohmann::json& arguments, std::string_view command, Request& request)
{
    auto read = read_texts(arguments, command,
        {{"input", &request.input}, {"output", &request.output}, {"start", &request.start},
            {"duration", &request.duration}});
    if (!read)
        return read;
    auto audio = boolean_argument(arguments, command, "audio");
    if (!audio)
        return audio.error();
    request.audio = *audio ? Audio::Keep : Audio::Drop;
    return {};
}

}  // namespace

Result<StillRequest> still_request(const nlohmann::json& arguments)
{
    StillRequest request;
    auto read = read_texts(arguments, "vid_to_img",
        {{"input", &request.input}, {"output", &request.output}, {"time", &request.time}, {"x", &request.crop.x},
            {"y", &request.crop.y}, {"w", &request.crop.w}, {"h", &request.crop.h}});
    if (!read)
        return read.error();
    return request;
}

Result<ClipRequest> clip_request(const nlohmann::json& arguments)
{
    constexpr std::string_view command = "vid_to_clip";
    ClipRequest request;
    auto read = read_section(arguments, command, request);
    if (!read)
        return read.error();
    read = read_texts(arguments, command,
        {{"x", &request.crop.x}, {"y", &request.crop.y}, {"w", &request.crop.w}, {"h", &request.crop.h}});
    if (!read)
        return read.error();
    return request;
}

Result<ClipCopyRequest> clip_copy_request(const nlohmann::json& arguments)
{
    ClipCopyRequest request;
    auto read = read_section(arguments, "vid_to_clip_copy", request);
    if (!read)
        return read.error();
    return request;
}

Result<FramePicturesRequest> frame_pictures_request(const nlohmann::json& arguments)
{
    constexpr std::string_view command = "frame_pictures";
    FramePicturesRequest request;
    auto read = read_texts(arguments, command, {{"input", &request.input}, {"time", &request.time}});
    if (!read)
        return read.error();
    read = read_whole_numbers(arguments, command,
        {{"count", &request.count, most_frame_pictures}, {"width", &request.width, largest_picture_side},
            {"height", &request.height, largest_picture_side}});
    if (!read)
        return read.error();
    return request;
}

}  // namespace snibo
