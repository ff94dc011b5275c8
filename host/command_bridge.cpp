#include "host/command_bridge.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame_times.h"
#include "engine/waveform.h"
#include "host/background_priority.h"
#include "host/base64.h"
#include "host/command_arguments.h"
#include "host/command_requests.h"
#include "host/entry_guard.h"

namespace snibo {

namespace {

// A command's unexpected failure answers with this, whatever went wrong.
constexpr std::string_view internal_error = "internal error";

Reply from_status(const Status& status)
{
    return status ? Reply::success(nullptr) : Reply::failure(status.error().message);
}

// Seconds rounded to whole microseconds, which keeps a long listing's reply short.
nlohmann::json seconds_reply(const std::vector<double>& times)
{
    auto reply = nlohmann::json::array();
    for (double time : times) {
        double rounded = std::round(time * 1e6) / 1e6;
        reply.push_back(rounded == 0 ? 0.0 : rounded);
    }
    return reply;
}

nlohmann::json frame_times_reply(const FrameTimes& frames)
{
    return {{"times", seconds_reply(frames.times)}, {"keys", seconds_reply(frames.keys)}};
}

nlohmann::json pictures_reply(const std::vector<std::string>& pictures)
{
    auto reply = nlohmann::json::array();
    for (const auto& picture : pictures)
        reply.push_back("data:image/jpeg;base64," + base64_encode(picture));
    return reply;
}

}  // namespace

CommandBridge::CommandBridge(BridgeContext context, WorkerPool& pool) : m_context(std::move(context)), m_pool(pool) {}

void CommandBridge::dispatch(const std::string& name, nlohmann::json arguments, ReplyHandle reply, Task task) noexcept
{
    // Until the pool has taken the task, the reply is ours to give, also when making the task
    // fails; once it has, the task alone answers.
    bool handed_over = false;
    EntryPoint entry{"command", name};
    Reply answer = guarded_reply(entry, internal_error, [&] {
        if (auto work = worker_command(name, arguments, task)) {
            m_pool.submit([reply, name, work = std::move(work)] {
                deliver(reply, guarded_reply({"command", name}, internal_error, work));
            });
            handed_over = true;
            return Reply{};
        }
        return run_on_caller(name, arguments);
    });
    if (!handed_over)
        deliver(reply, std::move(answer));
}

std::function<Reply()> CommandBridge::worker_command(
    const std::string& name, const nlohmann::json& arguments, Task& task)
{
    // Each task holds copies of what it needs: it may outlive this call by minutes.
    if (name == "is_ffmpeg_installed")
        return [ffmpeg = m_context.ffmpeg] { return Reply::success(is_ffmpeg_installed(ffmpeg)); };
    if (name == "install_ffmpeg")
        return [setup = m_context.install] { return from_status(install_ffmpeg(setup)); };
    if (name == "vid_to_img") {
        return [this, ffmpeg = m_context.ffmpeg, arguments, id = task.id, cancel = start_export(task.id)] {
            auto request = still_request(arguments);
            auto status = request ? vid_to_img(ffmpeg, *request, cancel.get()) : Status(request.error());
            end_export(id, cancel);
            return from_status(status);
        };
    }
    if (name == "vid_to_clip") {
        return [this, ffmpeg = m_context.ffmpeg, arguments, id = task.id, cancel = start_export(task.id),
                   on_progress = std::move(task.on_progress)] {
            auto request = clip_request(arguments);
            auto status = request ? vid_to_clip(ffmpeg, *request, cancel.get(), on_progress) : Status(request.error());
            end_export(id, cancel);
            return from_status(status);
        };
    }
    if (name == "vid_to_clip_copy") {
        return [this, ffmpeg = m_context.ffmpeg, arguments, id = task.id, cancel = start_export(task.id),
                   on_progress = std::move(task.on_progress)] {
            auto request = clip_copy_request(arguments);
            auto status =
                request ? vid_to_clip_copy(ffmpeg, *request, cancel.get(), on_progress) : Status(request.error());
            end_export(id, cancel);
            return from_status(status);
        };
    }
    if (name == "frame_times") {
        return [ffmpeg = m_context.ffmpeg, arguments] {
            auto input = string_argument(arguments, "frame_times", "input");
            if (!input)
                return Reply::failure(input.error().message);
            auto times = list_frame_times(ffmpeg, *input);
            return times ? Reply::success(frame_times_reply(*times)) : Reply::failure(times.error().message);
        };
    }
    if (name == "waveform") {
        return [this, ffmpeg = m_context.ffmpeg, arguments] {
            auto input = string_argument(arguments, "waveform", "input");
            if (!input)
                return Reply::failure(input.error().message);
            auto columns = whole_number_argument(arguments, "waveform", "columns", 1, most_waveform_columns);
            if (!columns)
                return Reply::failure(columns.error().message);
            return waveform(ffmpeg, *input, static_cast<int>(*columns));
        };
    }
    if (name == "frame_pictures") {
        return [ffmpeg = m_context.ffmpeg, arguments] {
            auto request = frame_pictures_request(arguments);
            if (!request)
                return Reply::failure(request.error().message);
            auto pictures = frame_pictures(ffmpeg, *request);
            return pictures ? Reply::success(pictures_reply(*pictures)) : Reply::failure(pictures.error().message);
        };
    }
    return {};
}

Reply CommandBridge::waveform(const FfmpegLocation& ffmpeg, const std::string& input, int columns)
{
    auto status = filestat(input);
    std::string key = input + '\n' + std::to_string(columns) + '\n' +
        (status ? std::to_string(status->mtime_milliseconds) + ' ' + std::to_string(status->size) : "");
    {
        std::lock_guard lock(m_waveforms_mutex);
        if (auto found = m_waveforms.find(key); status && found != m_waveforms.end())
            return Reply::success(found->second);
    }
    Result<std::vector<double>> peaks = std::vector<double>{};
    at_background_priority([&] { peaks = waveform_peaks(ffmpeg, input, columns); });
    if (!peaks)
        return Reply::failure(peaks.error().message);
    // Thousandths are finer than any picture of them, and keep the reply short.
    auto reply = nlohmann::json::array();
    for (double peak : *peaks)
        reply.push_back(std::round(peak * 1000) / 1000);
    std::lock_guard lock(m_waveforms_mutex);
    m_waveforms[key] = reply;
    return Reply::success(reply);
}

Reply CommandBridge::run_on_caller(const std::string& name, const nlohmann::json& arguments)
{
    if (name == "cancel") {
        auto id = any_argument(arguments, name, "id");
        if (!id)
            return Reply::failure(id.error().message);
        return Reply::success(cancel(*id));
    }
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

CommandBridge::CancelFlag CommandBridge::start_export(const nlohmann::json& id)
{
    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(m_exports_mutex);
    m_exports.emplace(id.dump(), flag);
    return flag;
}

void CommandBridge::end_export(const nlohmann::json& id, const CancelFlag& flag)
{
    std::lock_guard lock(m_exports_mutex);
    auto [first, last] = m_exports.equal_range(id.dump());
    for (auto at = first; at != last; ++at) {
        if (at->second == flag) {
            m_exports.erase(at);
            break;
        }
    }
    m_export_ended.notify_all();
}

bool CommandBridge::cancel(const nlohmann::json& id)
{
    // A request without an id cannot be named, so null names none.
    if (id.is_null())
        return false;
    std::lock_guard lock(m_exports_mutex);
    auto [first, last] = m_exports.equal_range(id.dump());
    bool stopped = false;
    for (auto at = first; at != last; ++at)
        stopped = !at->second->exchange(true) || stopped;
    return stopped;
}

void CommandBridge::cancel_all(std::chrono::milliseconds patience)
{
    std::unique_lock lock(m_exports_mutex);
    for (auto& [id, flag] : m_exports)
        flag->store(true);
    m_export_ended.wait_for(lock, patience, [this] { return m_exports.empty(); });
}

}  // namespace snibo
