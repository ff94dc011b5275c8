#include "engine/export_run.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <iterator>

#include "engine/ffmpeg_log.h"
#include "engine/process.h"

namespace snibo {

namespace {

// Reads standard error to its end, or up to the first bytes that are not text.
void read_log(int fd, FfmpegLogReader& reader)
{
    std::array<char, 4096> buffer;
    while (true) {
        ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (!reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count))))
            return;
    }
    reader.finish();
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
    // After text that cannot be read, FFmpeg's later writes fail and it goes on with its work;
    // waiting for it means the reply comes once the output file is complete.
    child->close_error();
    (void)child->wait();

    if (reader.error_lines().empty())
        return {};
    return Error{join_messages(reader.error_lines())};
}

}  // namespace snibo
