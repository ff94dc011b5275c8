// The one road to every child process: an argument vector, never a shell; pipes set up here;
// every child reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/file_descriptor.h"
#include "engine/result.h"

namespace snibo {

enum class Stream {
    Inherit,  // the child shares ours
    Null,     // the child reads nothing and what it writes is discarded
    Pipe,     // a pipe between the child and us
};

struct SpawnOptions {
    // argv[0] is the program: a name without a slash is looked up on the executable search path.
    std::vector<std::string> argv;
    Stream input = Stream::Inherit;
    Stream output = Stream::Inherit;
    Stream error = Stream::Inherit;
    // Empty: the child starts in our current directory.
    std::string working_directory = {};
};

struct ExitStatus {
    bool exited = false;  // false when a signal ended the child
    int code = 0;

    bool success() const { return exited && code == 0; }
};

// A started child. Move-only; the destructor closes our pipe ends and reaps the child if
// nobody has waited for it yet.
class ChildProcess {
public:
    ChildProcess(pid_t pid, FileDescriptor input, FileDescriptor output, FileDescriptor error);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Our ends of the pipes, -1 where the stream is not a pipe or has been closed.
    int input_fd() const { return m_input.get(); }
    int output_fd() const { return m_output.get(); }
    int error_fd() const { return m_error.get(); }

    void close_input() { m_input.reset(); }
    void close_output() { m_output.reset(); }
    void close_error() { m_error.reset(); }

    // Blocks until the child has ended and reaps it.
    Result<ExitStatus> wait();

    // Sends the child a signal, such as SIGTERM; nothing once it has been reaped.
    void signal(int number);

    // Ends the child: our pipe ends are closed, then it is asked to stop (SIGTERM) and killed
    // (SIGKILL) if it has not ended after `grace`; then reaped.
    Result<ExitStatus> stop(std::chrono::milliseconds grace);

    // Leaves the child to a background thread that reaps it whenever it ends.
    void reap_in_background() &&;

private:
    pid_t m_pid = -1;
    FileDescriptor m_input;
    FileDescriptor m_output;
    FileDescriptor m_error;
};

Result<ChildProcess> spawn(const SpawnOptions& options);

// Starts the child and waits for it to end.
Result<ExitStatus> run_and_wait(const SpawnOptions& options);

}  // namespace snibo
