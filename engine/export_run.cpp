#include "engine/export_run.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <iterator>

#include "engine/ffmpeg_log.h"
#include "engine/file_descriptor.h"
#include "engine/process.h"

namespace snibo {

namespace {

// Hands on whatever one pipe holds now; false at its end (or on a failed read, which ends it too).
bool take_some(int fd, const std::function<void(std::string_view)>& take)
{
    std::array<char, 65536> buffer;
    auto count = read_some(fd, buffer);
    if (!count || *count == 0)
        return false;
    take(std::string_view(buffer.data(), *count));
    return true;
}

// How often a run that may be cancelled looks at its flag.
constexpr int cancel_check_milliseconds = 100;
// How long FFmpeg may take to stop when asked before it is killed.
constexpr std::chrono::seconds stop_grace(2);

bool is_set(const std::atomic<bool>* flag) { return flag && flag->load(); }

// Reads standard output and standard error together until both have ended, so that FFmpeg never
// waits on a full pipe that we are not reading. False when `cancel` was set first.
bool read_both(ChildProcess& child, const std::function<void(std::string_view)>& take_output,
    const std::function<void(std::string_view)>& take_error, const std::atomic<bool>* cancel = nullptr)
{
    while (child.output_fd() >= 0 || child.error_fd() >= 0) {
        if (is_set(cancel))
            return false;
        std::array<pollfd, 2> fds{{{child.output_fd(), POLLIN, 0}, {child.error_fd(), POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), cancel ? cancel_check_milliseconds : -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // A closed pipe reports POLLHUP; the read then meets its end.
        if (fds[0].revents && !take_some(child.output_fd(), take_output))
            child.close_output();
        if (fds[1].revents && !take_some(child.error_fd(), take_error))
            child.close_error();
    }
    child.close_output();
    child.close_error();
    return true;
}

// Error lines decide. An FFmpeg that failed without writing one (an encoder it was built without,
// an option it does not know) says why in its fatal lines, or, killed or crashed, nowhere: its
// end is then the message, so that a failed run is never reported as a saved file.
Status judge_run(const FfmpegLogReader& reader, const Result<ExitStatus>& exit)
{
    if (!reader.error_lines().empty())
        return Error{join_messages(reader.error_lines())};
    if (!exit || exit->success())
        return {};
    if (!reader.fatal_lines().empty())
        return Error{join_messages(reader.fatal_lines())};
    if (exit->exited)
        return Error{"ffmpeg ended with exit status " + std::to_string(exit->code)};
    return Error{"ffmpeg ended by signal " + std::to_string(exit->code)};
}

Result<ChildProcess> start_ffmpeg(const FfmpegLocation& ffmpeg, std::vector<std::string> args)
{
    SpawnOptions options;
    options.argv = {locate_ffmpeg(ffmpeg), "-loglevel", "level+info"};
    options.argv.insert(options.argv.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    options.input = options.output = options.error = Stream::Pipe;
    auto child = spawn(options);
    // Nothing is written to FFmpeg: its key-press reading meets the end of input at once.
    if (child)
        child->close_input();
    return child;
}

}  // namespace

Status run_export(const FfmpegLocation& ffmpeg, std::vector<std::string> args)
{
    return run_export(ffmpeg, std::move(args), RunControl{});
}

Status run_export(const FfmpegLocation& ffmpeg, std::vector<std::string> args, const RunControl& control)
{
    if (is_set(control.cancel))
        return Error{std::string(export_cancelled)};
    auto child = start_ffmpeg(ffmpeg, std::move(args));
    if (!child)
        return child.error();
    // An export writes to a file, never to standard output.
    child->close_output();

    FfmpegLogReader reader;
    auto written = reader.written_time();
    auto finished = read_both(
        *child, {},
        [&](std::string_view bytes) {
            reader.feed(bytes);
            if (control.on_written && reader.written_time() != written) {
                written = reader.written_time();
                control.on_written(*written);
            }
        },
        control.cancel);
    if (!finished) {
        (void)child->stop(stop_grace);
        return Error{std::string(export_cancelled)};
    }
    reader.finish();
    return judge_run(reader, child->wait());
}

Result<std::string> run_ffmpeg_reading_output(
    const FfmpegLocation& ffmpeg, std::vector<std::string> args, const std::function<void(std::string_view)>& on_output)
{
    auto child = start_ffmpeg(ffmpeg, std::move(args));
    if (!child)
        return child.error();

    FfmpegLogReader reader;
    std::string log;
    read_both(*child, on_output, [&](std::string_view bytes) {
        reader.feed(bytes);
        log.append(bytes);
    });
    reader.finish();
    if (auto status = judge_run(reader, child->wait()); !status)
        return status.error();
    return log;
}

}  // namespace snibo
