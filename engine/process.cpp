#include "engine/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>

extern char** environ;

namespace snibo {

namespace {

// Owns the attributes and file actions of one posix_spawn call.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// The pipe ends of one standard stream: ours and the one the child gets as `target`.
struct StreamEnds {
    FileDescriptor ours;
    FileDescriptor theirs;
};

int set_up_stream(SpawnSetup& setup, Stream stream, int target, bool child_reads, StreamEnds& ends)
{
    switch (stream) {
    case Stream::Inherit:
        return 0;
    case Stream::Null:
        return posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", O_RDWR, 0);
    case Stream::Pipe: {
        // Close-on-exec, so that a child started meanwhile on another thread cannot keep
        // our end open; dup2 in the child clears the flag on its copy.
        std::array<int, 2> fds{};
        if (::pipe2(fds.data(), O_CLOEXEC) != 0)
            return errno;
        ends.theirs.reset(child_reads ? fds[0] : fds[1]);
        ends.ours.reset(child_reads ? fds[1] : fds[0]);
        return posix_spawn_file_actions_adddup2(&setup.actions, ends.theirs.get(), target);
    }
    }
    return EINVAL;
}

ExitStatus exit_status(int status)
{
    if (WIFEXITED(status))
        return ExitStatus{.exited = true, .code = WEXITSTATUS(status)};
    return ExitStatus{.exited = false, .code = WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Reaps the child when it has ended; none while it runs, or with `options` 0, waits for it.
Result<std::optional<ExitStatus>> reap(pid_t pid, int options)
{
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(pid, &status, options)) < 0) {
        if (errno != EINTR)
            return os_error(errno);
    }
    if (reaped == 0)
        return std::optional<ExitStatus>();
    return std::optional(exit_status(status));
}

Result<ExitStatus> wait_for(pid_t pid)
{
    auto status = reap(pid, 0);
    if (!status)
        return status.error();
    return **status;
}

}  // namespace

ChildProcess::ChildProcess(pid_t pid, FileDescriptor input, FileDescriptor output, FileDescriptor error)
    : m_pid(pid), m_input(std::move(input)), m_output(std::move(output)), m_error(std::move(error))
{
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_input(std::move(other.m_input)), m_output(std::move(other.m_output)),
      m_error(std::move(other.m_error))
{
}

ChildProcess::~ChildProcess()
{
    close_input();
    close_output();
    close_error();
    if (m_pid > 0)
        (void)wait_for(m_pid);
}

Result<ExitStatus> ChildProcess::wait()
{
    auto status = wait_for(m_pid);
    m_pid = -1;
    return status;
}

void ChildProcess::signal(int number)
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

Result<ExitStatus> ChildProcess::stop(std::chrono::milliseconds grace)
{
    // Closed pipes also stop a child that is writing to them instead of reading its signals.
    close_input();
    close_output();
    close_error();
    signal(SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + grace;
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        auto status = reap(m_pid, WNOHANG);
        if (!status || *status) {
            m_pid = -1;
            if (!status)
                return status.error();
            return **status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    signal(SIGKILL);
    return wait();
}

void ChildProcess::reap_in_background() &&
{
    close_input();
    close_output();
    close_error();
    std::thread([pid = m_pid] { (void)wait_for(pid); }).detach();
    m_pid = -1;
}

Result<ChildProcess> spawn(const SpawnOptions& options)
{
    if (options.argv.empty())
        return os_error(EINVAL);
    // A NUL inside an argument would silently cut it short: another file, another option.
    for (const auto& argument : options.argv) {
        if (argument.find('\0') != std::string::npos)
            return os_error(EINVAL);
    }
    if (options.working_directory.find('\0') != std::string::npos)
        return os_error(EINVAL);

    SpawnSetup setup;
    StreamEnds input, output, error;

    int failure = set_up_stream(setup, options.input, STDIN_FILENO, true, input);
    if (!failure)
        failure = set_up_stream(setup, options.output, STDOUT_FILENO, false, output);
    if (!failure)
        failure = set_up_stream(setup, options.error, STDERR_FILENO, false, error);
    if (!failure && !options.working_directory.empty())
        failure = posix_spawn_file_actions_addchdir_np(&setup.actions, options.working_directory.c_str());

    // We ignore the broken-pipe signal and worker threads may block signals; the child starts
    // with the defaults, as a program started from a terminal would.
    sigset_t defaults, empty_mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&empty_mask);
    if (!failure)
        failure = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    if (!failure)
        failure = posix_spawnattr_setsigmask(&setup.attributes, &empty_mask);
    if (!failure)
        failure = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (failure)
        return os_error(failure);

    std::vector<char*> argv;
    argv.reserve(options.argv.size() + 1);
    for (const auto& argument : options.argv)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    failure = ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    // The child holds its own copies now; ours would keep its pipes from ever reaching their end.
    for (auto* ends : {&input, &output, &error})
        ends->theirs.reset();
    if (failure)
        return os_error(failure);
    return ChildProcess(pid, std::move(input.ours), std::move(output.ours), std::move(error.ours));
}

Result<ExitStatus> run_and_wait(const SpawnOptions& options)
{
    auto child = spawn(options);
    if (!child)
        return child.error();
    return child->wait();
}

}  // namespace snibo
