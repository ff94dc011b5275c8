/*
 * Makes scratch folders, runs FFmpeg and ffprobe, and reads and writes small files for tests. Each
 * program run here goes through run_command, which throws if the program cannot be started but
 * otherwise hands back its exit code. The fixture makers turn a nonzero code into an exception,
 * while the ffprobe helpers use only the text, so a failed probe shows up as empty or partial
 * output.
 */
#include "support/support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/process.h"

namespace snibo::test {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
    // holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "snibo-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

CommandOutput run_command(const std::vector<std::string>& argv)
{
    auto child = spawn({.argv = argv, .input = Stream::Null, .output = Stream::Pipe});
    if (!child)
        throw std::runtime_error("cannot start " + argv.front() + ": " + child.error().message);
    CommandOutput result;
    char buffer[4096];
    ssize_t count;
    // Drain the pipe to its end before waiting: a child that fills the pipe blocks until someone
    // reads, so waiting first could hang both sides.
    while ((count = ::read(child->output_fd(), buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(count));
    auto status = child->wait();
    // -1 stands for a failed wait or a child that did not exit by itself, so callers need only
    // compare with 0.
    result.exit_code = status && status->exited ? status->code : -1;
    return result;
}

void make_video(const fs::path& path, const VideoFixture& fixture)
{
    std::string size = std::to_string(fixture.width) + "x" + std::to_string(fixture.height);
    std::string seconds = std::to_string(fixture.seconds);
    std::string source = "testsrc2=size=" + size + ":rate=" + std::to_string(fixture.rate) + ":duration=" + seconds;
    // In its default pixel format the test source rounds odd sizes down to even ones.
    if (fixture.width % 2 || fixture.height % 2)
        source += ",format=rgb24";
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source};
    if (fixture.audio) {
        argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds});
    }
    argv.insert(argv.end(), {"-pix_fmt", "yuv420p", "-shortest"});
    // Odd sizes need a codec that accepts them; MPEG-4 Part 2 in a Matroska file does.
    if (fixture.width % 2 || fixture.height % 2)
        argv.insert(argv.end(), {"-c:v", "mpeg4", "-pix_fmt", "yuv420p"});
    // FFmpeg lets the last of repeated output options win, so these follow the defaults and
    // precede the output path they apply to.
    argv.insert(argv.end(), fixture.extra_arguments.begin(), fixture.extra_arguments.end());
    argv.push_back(path.string());
    if (run_command(argv).exit_code != 0)
        throw std::runtime_error("cannot make fixture " + path.string());
}

void run_ffmpeg(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Names the last argument as the fixture, so the list must not be empty and should end with
    // the output path.
    if (run_command(argv).exit_code != 0)
        throw std::runtime_error("ffmpeg failed making a fixture: " + arguments.back());
}

std::string run_ffprobe(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"ffprobe", "-v", "error"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(argv).output;
}

namespace {

std::string trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

std::string probe_size(const fs::path& path)
{
    // "s=x" puts an x between the fields and "p=0" drops the section name, giving "320x240\n"
    // before trimming.
    return trim(run_command({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                                "-of", "csv=s=x:p=0", path.string()})
                    .output);
}

std::string probe_stream_types(const fs::path& path)
{
    return run_command(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", path.string()})
        .output;
}

double probe_duration(const fs::path& path)
{
    auto text =
        run_command({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path.string()})
            .output;
    // strtod stops at the newline, so "2.000000\n" gives 2.0; text without a leading number gives
    // 0.
    return std::strtod(text.c_str(), nullptr);
}

// The temporary stream closes at the end of the statement, so the content is written out before
// the function returns.
void write_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

std::string read_file(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
}

void write_executable(const fs::path& path, const std::string& content)
{
    write_file(path, content);
    // Replaces the whole mode, so the result does not depend on the umask.
    fs::permissions(path,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
            fs::perms::others_exec);
}

}  // namespace snibo::test
