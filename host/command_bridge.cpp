#include "host/command_bridge.h"

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/clip_export.h"
#include "engine/still_export.h"
#include "host/command_arguments.h"

namespace snibo {

namespace {

// The one catch-all: whatever escapes a command becomes its error reply, so that a bug
// answers one request with a failure instead of ending the process. A library's exception text
// says nothing to the user and may quote the request back, so it goes to the console only.
Reply guarded(const std::function<Reply()>& work) noexcept
{
    try {
        return work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "snibo: a command failed unexpectedly: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "snibo: a command failed unexpectedly\n");
    }
    return Reply::failure("internal error");
}

// A handle that throws has nobody left to tell.
void deliver(const ReplyHandle& reply, Reply value) noexcept
{
    try {
        reply(std::move(value));
    } catch (...) {
    }
}

Reply from_status(const Status& status)
{
    return status ? Reply::success(nullptr) : Reply::failure(status.error().message);
}

// Reads text arguments in the order given, which is the order of the command table: the
// first missing or mistyped one ends the command, and the later ones are not looked at.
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
    auto read = read_texts(arguments, command,
        {{"input", &request.input}, {"output", &request.output}, {"start", &request.start},
            {"duration", &request.duration}});
    if (!read)
        return read.error();
    auto audio = boolean_argument(arguments, command, "audio");
    if (!audio)
        return audio.error();
    request.audio = *audio ? Audio::Keep : Audio::Drop;
    read = read_texts(arguments, command,
        {{"x", &request.crop.x}, {"y", &request.crop.y}, {"w", &request.crop.w}, {"h", &request.crop.h}});
    if (!read)
        return read.error();
    return request;
}

}  // namespace

CommandBridge::CommandBridge(BridgeContext context, WorkerPool& pool) : m_context(std::move(context)), m_pool(pool) {}

void CommandBridge::dispatch(const std::string& name, nlohmann::json arguments, ReplyHandle reply) noexcept
{
    // Until the pool has taken the task, the reply is ours to give, also when making the task
    // fails; once it has, the task alone answers.
    bool handed_over = false;
    Reply answer = guarded([&] {
        if (auto work = worker_command(name, std::move(arguments))) {
            m_pool.submit([reply, work = std::move(work)] { deliver(reply, guarded(work)); });
            handed_over = true;
            return Reply{};
        }
        return run_on_caller(name, arguments);
    });
    if (!handed_over)
        deliver(reply, std::move(answer));
}

std::function<Reply()> CommandBridge::worker_command(const std::string& name, nlohmann::json&& arguments) const
{
    // Each task holds copies of what it needs: it may outlive this call by minutes.
    if (name == "is_ffmpeg_installed")
        return [ffmpeg = m_context.ffmpeg] { return Reply::success(is_ffmpeg_installed(ffmpeg)); };
    if (name == "install_ffmpeg")
        return [setup = m_context.install] { return from_status(install_ffmpeg(setup)); };
    if (name == "vid_to_img") {
        return [ffmpeg = m_context.ffmpeg, arguments = std::move(arguments)] {
            auto request = still_request(arguments);
            return request ? from_status(vid_to_img(ffmpeg, *request)) : Reply::failure(request.error().message);
        };
    }
    if (name == "vid_to_clip") {
        return [ffmpeg = m_context.ffmpeg, arguments = std::move(arguments)] {
            auto request = clip_request(arguments);
            return request ? from_status(vid_to_clip(ffmpeg, *request)) : Reply::failure(request.error().message);
        };
    }
    return {};
}

Reply CommandBridge::run_on_caller(const std::string& name, const nlohmann::json& arguments) const
{
    if (name == "filestat") {
        auto filename = string_argument(arguments, name, "filename");
        if (!filename)
            return Reply::failure(filename.error().message);
        auto status = filestat(*filename);
        if (!status)
            return Reply::failure(status.error().message);
        return Reply::success(nlohmann::json::array({status->mtime_milliseconds, status->size}));
    }
    if (name == "showfile") {
        auto filename = string_argument(arguments, name, "filename");
        if (!filename)
            return Reply::failure(filename.error().message);
        if (m_context.reveal)
            showfile(*filename, m_context.reveal);
        return Reply::success(nullptr);
    }
    return Reply::failure(unknown_command_error(name));
}

}  // namespace snibo
