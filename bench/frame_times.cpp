// Times the engine's frame-time listing against FFmpeg copying the same video stream to nowhere,
// which is the least any listing of packets must read.
// Usage: frame_times VIDEO ROUNDS
// Prints the frames listed, the median milliseconds of each over ROUNDS runs, taken in turns,
// and their ratio; then the same for the processor time of FFmpeg and this program together,
// which a busy machine sways less.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/frame_times.h"
#include "engine/process.h"

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of processor time used so far by this program and its ended children.
double processor_milliseconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage {};
        getrusage(who, &usage);
        for (const auto& time : {usage.ru_utime, usage.ru_stime})
            total += static_cast<double>(time.tv_sec) * 1000 + static_cast<double>(time.tv_usec) / 1000;
    }
    return total;
}

struct Timing {
    std::vector<double> wall, processor;
};

template <typename Work>
void measure(Timing& timing, Work&& work)
{
    auto start = std::chrono::steady_clock::now();
    auto processor_start = processor_milliseconds();
    work();
    timing.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    timing.processor.push_back(processor_milliseconds() - processor_start);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string video = argv[1];
    const int rounds = std::max(1, std::atoi(argv[2]));
    const snibo::SpawnOptions copy{
        .argv = {"ffmpeg", "-nostdin", "-loglevel", "error", "-i", video, "-map", "0:v:0", "-c", "copy", "-f", "null",
            "-"},
        .input = snibo::Stream::Null,
        .output = snibo::Stream::Null,
        .error = snibo::Stream::Inherit,
    };
    Timing copy_timing, listing_timing;
    std::size_t frames = 0;
    for (int round = 0; round < rounds; ++round) {
        measure(copy_timing, [&] {
            auto status = snibo::run_and_wait(copy);
            if (!status || !status->success())
                std::exit(1);
        });
        measure(listing_timing, [&] {
            auto times = snibo::list_frame_times({}, video);
            if (!times) {
                std::fprintf(stderr, "frame_times: %s\n", times.error().message.c_str());
                std::exit(1);
            }
            frames = times->times.size();
        });
    }
    auto copy_ms = median(copy_timing.wall), listing_ms = median(listing_timing.wall);
    auto copy_cpu = median(copy_timing.processor), listing_cpu = median(listing_timing.processor);
    std::printf("frame times of a 2-hour video, %zu frames, median of %d\n", frames, rounds);
    std::printf("  ffmpeg -c copy -f null:  %8.0f ms, processor %8.0f ms\n", copy_ms, copy_cpu);
    std::printf("  list_frame_times:        %8.0f ms, processor %8.0f ms\n", listing_ms, listing_cpu);
    std::printf("  ratio (listing / copy):  %8.2f,    processor %8.2f\n", listing_ms / copy_ms, listing_cpu / copy_cpu);
}
