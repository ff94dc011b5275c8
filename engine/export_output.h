// Where an export's FFmpeg writes, so that a failed or cancelled run never leaves a file that
// looks complete at the chosen path, and a file that was there before is kept until the new one
// is whole.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/result.h"

namespace snibo {

// FFmpeg's image sequence number in a file name: "frame%d.png", "frame%04d.png" ("%%" stands for
// a plain "%"). None for a name without exactly one.
struct SequencePattern {
    std::string prefix;
    std::string suffix;
};
std::optional<SequencePattern> sequence_pattern(const std::string& file_name);

class ExportOutput {
public:
    // A single file goes to a hidden name beside the chosen one, with the same extension so that
    // FFmpeg picks the same format. An image sequence (`sequence_allowed` and a number pattern in
    // the file name) is written in place, its folder's numbered files noted first.
    static ExportOutput prepare(const std::string& output, bool sequence_allowed);

    // The output name to give FFmpeg.
    const std::string& ffmpeg_path() const { return m_ffmpeg_path; }

    // The run succeeded: the file takes the chosen name, replacing what was there. Nothing
    // happens when FFmpeg wrote nothing at the hidden name.
    Status commit();

    // The run failed or was cancelled: what it wrote is removed, and nothing else.
    void discard();

    // Commits after a run that succeeded, discards after one that failed; the run's own failure
    // comes first.
    Status finish(Status run);

    // A file as it was before the run: device, inode, size, modification time.
    using FileState = std::tuple<unsigned long, unsigned long, long long, long long, long>;

private:
    std::string m_chosen;
    std::string m_ffmpeg_path;
    std::optional<SequencePattern> m_sequence;
    std::string m_folder;
    std::map<std::string, FileState> m_before;
};

}  // namespace snibo
