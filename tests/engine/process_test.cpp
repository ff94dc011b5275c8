#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "engine/process.h"
#include "support/support.h"

namespace snibo {
namespace {

TEST(Process, RunsAnArgumentVectorWithoutAShell)
{
    auto out = test::run_command({"printf", "%s|", "a b", "$HOME", "; echo no"});
    EXPECT_EQ(out.output, "a b|$HOME|; echo no|");
    EXPECT_EQ(out.exit_code, 0);
}

TEST(Process, ReportsAProgramThatCannotStartAsAnOsError)
{
    auto child = spawn({.argv = {"snibo-no-such-program"}});
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error().message, "No such file or directory (os error 2)");
}

TEST(Process, RefusesArgumentsHoldingNul)
{
    auto child = spawn({.argv = {"true", std::string("a\0b", 3)}});
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error().message, "Invalid argument (os error 22)");
}

TEST(Process, ReportsExitStatusAndWorkingDirectory)
{
    test::TempDir dir;
    auto status = run_and_wait({.argv = {"sh", "-c", "test \"$(pwd)\" = \"$1\" && exit 7", "sh", dir.path().string()},
        .working_directory = dir.path().string()});
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 7);
    EXPECT_FALSE(status->success());
}

TEST(Process, ChildrenStartWithTheBrokenPipeSignalAtItsDefault)
{
    // yes(1) dies of the signal when its reader goes; with the signal ignored it would see
    // an error instead and exit with status 1.
    auto child = spawn({.argv = {"yes"}, .output = Stream::Pipe});
    ASSERT_TRUE(child);
    child->close_output();
    auto status = child->wait();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->code, SIGPIPE);
}

TEST(Process, StopAsksFirstAndKillsAfterTheGrace)
{
    // A child that ends when asked, and one that ignores the request.
    auto polite = spawn({.argv = {"sleep", "30"}, .error = Stream::Pipe});
    ASSERT_TRUE(polite);
    auto status = polite->stop(std::chrono::seconds(5));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, SIGTERM);

    auto stubborn = spawn({.argv = {"sh", "-c", "trap '' TERM; echo ready; exec sleep 30"}, .output = Stream::Pipe});
    ASSERT_TRUE(stubborn);
    char c;
    ASSERT_EQ(::read(stubborn->output_fd(), &c, 1), 1);
    status = stubborn->stop(std::chrono::milliseconds(200));
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->code, SIGKILL);
}

TEST(Process, LeavesNoZombiesBehind)
{
    for (int i = 0; i < 200; ++i) {
        auto child = spawn({.argv = {"true"}, .output = Stream::Pipe, .error = Stream::Pipe});
        ASSERT_TRUE(child);
        if (i % 2)
            std::move(*child).reap_in_background();
    }
    // Background reapers finish quickly; give them a moment, then no child may be left.
    // WNOWAIT looks without reaping, so a zombie cannot be hidden by the check itself.
    for (int tries = 0; tries < 100; ++tries) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD)
            return;
        ::usleep(20000);
    }
    ADD_FAILURE() << "children left unreaped";
}

}  // namespace
}  // namespace snibo
