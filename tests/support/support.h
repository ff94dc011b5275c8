// Helpers the test suites share: scratch folders, running programs, fixtures made with FFmpeg.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace snibo::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

struct CommandOutput {
    int exit_code = -1;
    std::string output;  // standard output
};

// Runs a program and collects its standard output; standard error goes to ours.
CommandOutput run_command(const std::vector<std::string>& argv);

struct VideoFixture {
    int width = 320;
    int height = 240;
    double seconds = 2;
    int rate = 30;
    bool audio = true;
    // Output arguments after the usual ones, which they override: {"-c:v", "ffv1"}.
    std::vector<std::string> extra_arguments = {};
};

// Writes a video made from FFmpeg's test sources; the container follows the extension.
void make_video(const std::filesystem::path& path, const VideoFixture& fixture = {});

// Runs FFmpeg quietly with these arguments after "-nostdin -loglevel error -y", for fixtures that
// make_video does not make; throws when it fails.
void run_ffmpeg(const std::vector<std::string>& arguments);

// Standard output of ffprobe run quietly with these arguments.
std::string run_ffprobe(const std::vector<std::string>& arguments);

// "WIDTHxHEIGHT" of the first video stream, by ffprobe.
std::string probe_size(const std::filesystem::path& path);
// The codec types of all streams in order, one per line ("video\naudio\n"), by ffprobe.
std::string probe_stream_types(const std::filesystem::path& path);
// The container duration in seconds, by ffprobe.
double probe_duration(const std::filesystem::path& path);

void write_file(const std::filesystem::path& path, const std::string& content);
std::string read_file(const std::filesystem::path& path);
// Writes a file that may be run as a program (mode 0755), such as a shell script standing in for
// a tool.
void write_executable(const std::filesystem::path& path, const std::string& content);

}  // namespace snibo::test
