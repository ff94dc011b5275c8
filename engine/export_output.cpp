#include "engine/export_output.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace snibo {

namespace {

namespace fs = std::filesystem;

std::optional<struct stat> status_of(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool matches(const SequencePattern& pattern, const std::string& name)
{
    if (name.size() <= pattern.prefix.size() + pattern.suffix.size() || !name.starts_with(pattern.prefix) ||
        !name.ends_with(pattern.suffix))
        return false;
    auto number = std::string_view(name).substr(
        pattern.prefix.size(), name.size() - pattern.prefix.size() - pattern.suffix.size());
    for (char c : number) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// The names in `folder` that `pattern` numbers, with their states.
template <typename Take>
void for_each_numbered(const std::string& folder, const SequencePattern& pattern, Take take)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (auto* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (!matches(pattern, name))
            continue;
        if (auto status = status_of(folder + "/" + name); status && S_ISREG(status->st_mode))
            take(name, *status);
    }
    ::closedir(directory);
}

ExportOutput::FileState state_of(const struct stat& s)
{
    return {s.st_dev, s.st_ino, s.st_size, s.st_mtim.tv_sec, s.st_mtim.tv_nsec};
}

std::string random_tag()
{
    std::random_device source;
    std::uniform_int_distribution<unsigned> digit(0, 35);
    std::string tag;
    for (int i = 0; i < 8; ++i) {
        auto value = digit(source);
        tag += static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
    }
    return tag;
}

// ".clip.partial-k3j9x0ab.mp4" beside "clip.mp4", under a name nothing has yet.
std::string hidden_name_beside(const fs::path& chosen)
{
    auto stem = chosen.stem().string(), extension = chosen.extension().string();
    while (true) {
        auto candidate = chosen.parent_path() / ("." + stem + ".partial-" + random_tag() + extension);
        if (!status_of(candidate.string()))
            return candidate.string();
    }
}

}  // namespace

std::optional<SequencePattern> sequence_pattern(const std::string& file_name)
{
    SequencePattern pattern;
    bool numbered = false;
    std::string* text = &pattern.prefix;
    for (std::size_t at = 0; at < file_name.size(); ++at) {
        if (file_name[at] != '%') {
            *text += file_name[at];
            continue;
        }
        auto field = at + 1;
        while (field < file_name.size() && std::isdigit(static_cast<unsigned char>(file_name[field])))
            ++field;
        if (field == at + 1 && field < file_name.size() && file_name[field] == '%') {
            *text += '%';
        } else if (field < file_name.size() && file_name[field] == 'd' && !numbered) {
            numbered = true;
            text = &pattern.suffix;
        } else {
            return std::nullopt;
        }
        at = field;
    }
    if (!numbered)
        return std::nullopt;
    return pattern;
}

ExportOutput ExportOutput::prepare(const std::string& output, bool sequence_allowed)
{
    ExportOutput prepared;
    prepared.m_chosen = output;
    fs::path chosen(output);
    if (sequence_allowed && chosen.parent_path().string().find('%') == std::string::npos)
        prepared.m_sequence = sequence_pattern(chosen.filename().string());
    if (prepared.m_sequence) {
        prepared.m_ffmpeg_path = output;
        prepared.m_folder = chosen.has_parent_path() ? chosen.parent_path().string() : ".";
        for_each_numbered(prepared.m_folder, *prepared.m_sequence,
            [&](const std::string& name, const struct stat& s) { prepared.m_before[name] = state_of(s); });
        return prepared;
    }
    // A link keeps pointing where it did: the file it names is the one replaced.
    std::error_code error;
    if (fs::is_symlink(chosen, error)) {
        if (auto target = fs::canonical(chosen, error); !error)
            prepared.m_chosen = target.string();
    }
    prepared.m_ffmpeg_path = hidden_name_beside(prepared.m_chosen);
    return prepared;
}

Status ExportOutput::commit()
{
    if (m_sequence || !status_of(m_ffmpeg_path))
        return {};
    if (::rename(m_ffmpeg_path.c_str(), m_chosen.c_str()) != 0) {
        auto error = os_error(errno);
        ::unlink(m_ffmpeg_path.c_str());
        return error;
    }
    return {};
}

void ExportOutput::discard()
{
    if (!m_sequence) {
        ::unlink(m_ffmpeg_path.c_str());
        return;
    }
    // A numbered file that is new or changed since the run began is one it wrote.
    std::vector<std::string> written;
    for_each_numbered(m_folder, *m_sequence, [&](const std::string& name, const struct stat& s) {
        auto before = m_before.find(name);
        if (before == m_before.end() || before->second != state_of(s))
            written.push_back(name);
    });
    for (const auto& name : written)
        ::unlink((m_folder + "/" + name).c_str());
}

Status ExportOutput::finish(Status run)
{
    if (!run) {
        discard();
        return run;
    }
    return commit();
}

}  // namespace snibo
