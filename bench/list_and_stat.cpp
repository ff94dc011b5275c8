// The plain C++ baseline for the library scan: list a folder tree recursively, keep the files
// with a video extension, and stat each one for its modification time and size.
// Usage: list_and_stat FOLDER ROUNDS
// Prints the files found, the median milliseconds of ROUNDS timed runs and the peak resident MB.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

struct Video {
    std::string path;
    std::string name;
    std::uint64_t mtime_ms;
    std::uint64_t size;
};

static bool is_video(const fs::path& path)
{
    auto extension = path.extension().string();
    std::transform(
        extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".mp4" || extension == ".webm";
}

static std::vector<Video> scan(const fs::path& root)
{
    std::vector<Video> videos;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory() || !is_video(entry.path()))
            continue;
        struct stat status {};
        if (stat(entry.path().c_str(), &status) != 0)
            std::exit(1);
        auto mtime_ms = std::uint64_t(status.st_mtim.tv_sec) * 1000 + std::uint64_t(status.st_mtim.tv_nsec) / 1000000;
        videos.push_back(
            {entry.path().string(), entry.path().filename().string(), mtime_ms, std::uint64_t(status.st_size)});
    }
    return videos;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    int rounds = std::atoi(argv[2]);
    std::size_t found = scan(argv[1]).size();  // warm-up: the same warm caches as the program gets
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        found = scan(argv[1]).size();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu %.3f %.1f\n", found, times[times.size() / 2], usage.ru_maxrss / 1024.0);
}
