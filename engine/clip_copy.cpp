#include "engine/clip_copy.h"

#include <algorithm>

#include "engine/export_output.h"
#include "engine/export_paths.h"
#include "engine/export_run.h"
#include "engine/time_text.h"

namespace snibo {

namespace {

// Packets past the end still listed, for the B-frames decoded after the last frame shown.
constexpr std::int64_t look_ahead = 1'000'000;

// The cut, planned from the packets at both ends; a start or a duration that is no time text is
// handed to FFmpeg unchanged, for FFmpeg to refuse.
Result<CopyCut> plan_copy_cut(const FfmpegLocation& ffmpeg, const ClipCopyRequest& request)
{
    auto start = parse_time_text(request.start);
    auto duration = parse_time_text(request.duration);
    if (!start || !duration)
        return CopyCut{.start = request.start, .length = request.duration};
    auto first = list_packets_around(ffmpeg, request.input, *start, look_ahead);
    if (!first)
        return first.error();
    if (!first->key)
        return CopyCut{.start = request.start, .length = request.duration};
    auto cut_start = first->listing.packets[*first->key].pts - first->listing.start;
    // At least the key frame itself, for a clip of no length.
    auto end = std::max(*start + *duration, cut_start + 1);

    auto last = list_packets_around(ffmpeg, request.input, end, look_ahead);
    if (!last)
        return last.error();
    CopyCut cut{.start = time_text(cut_start), .length = {}};
    if (last->key) {
        if (auto stop = copy_stop(last->listing.packets, *last->key, last->listing.start + end))
            cut.length = time_text(*stop - last->listing.start - cut_start);
    }
    return cut;
}

}  // namespace

std::optional<std::int64_t> copy_stop(const std::vector<Packet>& packets, std::size_t key, std::int64_t end)
{
    std::vector<std::int64_t> shown;
    std::optional<std::int64_t> last_before_end;
    for (auto at = packets.begin() + static_cast<std::ptrdiff_t>(key); at != packets.end(); ++at) {
        shown.push_back(at->pts);
        if (at->pts < end && (!last_before_end || at->pts > *last_before_end))
            last_before_end = at->pts;
    }
    std::sort(shown.begin(), shown.end());
    std::int64_t latest = packets[key].pts;
    for (std::size_t i = key; i + 1 < packets.size(); ++i) {
        latest = std::max(latest, packets[i].pts);
        // The packets up to here are the first ones shown exactly when the latest of them is the
        // last of as many frames in order.
        bool gapless = shown[i - key] == latest;
        if (gapless && (!last_before_end || latest >= *last_before_end)) {
            // Between this packet and the next, clear of rounding on either side.
            return packets[i].dts + (packets[i + 1].dts - packets[i].dts + 1) / 2;
        }
    }
    return std::nullopt;
}

std::vector<std::string> clip_copy_args(const ClipCopyRequest& request, const CopyCut& cut)
{
    // Seeking to the key frame's own time makes it the first packet, at time 0: FFmpeg's copy
    // drops what comes before the seek's time and starts a video stream only on a key frame.
    std::vector<std::string> args{"-y", "-ss", cut.start};
    // Counted as the copy counts, by the packets' decoding times for video, so that the copy
    // ends after a whole B-frame group.
    if (!cut.length.empty())
        args.insert(args.end(), {"-t", cut.length});
    args.insert(args.end(), {"-i", ffmpeg_file_argument(request.input), "-map", "0:v:0"});
    if (request.audio == Audio::Keep)
        args.insert(args.end(), {"-map", "0:a?"});
    args.insert(args.end(), {"-c", "copy", ffmpeg_file_argument(request.output)});
    return args;
}

Status vid_to_clip_copy(const FfmpegLocation& ffmpeg, const ClipCopyRequest& request, const std::atomic<bool>* cancel,
    const ClipProgress& on_progress)
{
    if (auto source = check_source(request.input); !source)
        return source;
    if (auto output = check_output(request.output); !output)
        return output;
    auto cut = plan_copy_cut(ffmpeg, request);
    if (!cut)
        return cut.error();
    auto output = ExportOutput::prepare(request.output, false);
    auto written = request;
    written.output = output.ffmpeg_path();
    auto total = parse_time_text(cut->length.empty() ? request.duration : cut->length);
    return output.finish(
        run_export(ffmpeg, clip_copy_args(written, *cut), clip_run_control(cancel, total, on_progress)));
}

}  // namespace snibo
