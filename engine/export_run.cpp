#include "engine/export_run.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <iterator>

#include "engine/ffmpeg_log.h"
#include "engine/process.h"

namespace snibo {

namespace {

// Reads standard error to its end.
void read_log(int fd, FfmpegLogReader& reader)
{
    std::array<char, 4096> buffer;
    while (true) {
        ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    reader.finish();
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

}  // namespace

Status run_export(const FfmpegLocation& ffmpeg, std::vector<std::string> args)
{
    SpawnOptions options;
    options.argv = {locate_ffmpeg(ffmpeg), "-loglevel", "level+info"};
    options.argv.insert(options.argv.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    options.input = options.output = options.error = Stream::Pipe;
    auto child = spawn(options);
    if (!child)
        return child.error();
    // Nothing is written to FFmpeg or read from its output: its key-press reading meets the end
    // of input at once, and the export writes to a file, never to standard output.
    child->close_input();
    child->close_output();

    FfmpegLogReader reader;
    read_log(child->error_fd(), reader);
    child->close_error();
    return judge_run(reader, child->wait());
}

}  // namespace snibo
