// The sandbox program on a terminal, as a person watching it sees it: its standard output and error
// on one pseudo-terminal, the progress bar and the report on one screen.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/platform.hpp"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct TerminalRun {
    int status = -1;
    std::string screen;
};

// Runs the program with both standard output and standard error on a new terminal, and returns all
// it wrote there, the terminal's "\r\n" for each "\n".
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments) {
    TerminalRun run;
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << errno;
        return run;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, ptsname(terminal), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&files, terminal);
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << arguments[0] << ": " << spawned;
        close(terminal);
        return run;
    }
    // Reading ends with an error once the program's side of the terminal is closed.
    char bytes[4096];
    for (ssize_t count; (count = read(terminal, bytes, sizeof bytes)) > 0 || (count < 0 && errno == EINTR);) {
        run.screen.append(bytes, static_cast<std::size_t>(count > 0 ? count : 0));
    }
    close(terminal);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

// Its wait set to nothing, the bar shows from the first grants on, however fast the machine.
TEST(SandboxOnATerminal, TheProgressBarReachesAHundredPercentAndIsGoneBeforeTheReport) {
    const testing_support::ScopedEnvironment delay("BRAWLMIX_PROGRESS_DELAY_MS", "0");
    const TerminalRun run = RunOnTerminal({BRAWLMIX_SANDBOX_PATH, "--grants", "5000", "--orange", "none"});
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string erased = "\r" + std::string(60, ' ') + "\r";
    const std::size_t report = run.screen.find("Sandbox match: ");
    ASSERT_NE(report, std::string::npos) << run.screen;
    ASSERT_GT(report, erased.size());
    // The bar's last state, then the line cleared, then the report at the start of the line.
    EXPECT_EQ(run.screen.substr(report - erased.size(), erased.size()), erased);
    const std::string bar = run.screen.substr(0, report - erased.size());
    EXPECT_EQ(bar.substr(bar.rfind('\r')), "\rgrants [##############################] 100 %");
    EXPECT_THAT(run.screen.substr(report), Not(HasSubstr("grants [")));
}

// A run shorter than the bar's wait (a day here) shows none: the report starts the screen.
TEST(SandboxOnATerminal, ARunShorterThanTheWaitShowsNoBar) {
    const testing_support::ScopedEnvironment delay("BRAWLMIX_PROGRESS_DELAY_MS", "86400000");
    const TerminalRun run = RunOnTerminal({BRAWLMIX_SANDBOX_PATH, "--grants", "5000", "--orange", "none"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(run.screen.find("Sandbox match: "), 0u) << run.screen;
}

// As compressors do: a picture's bytes are refused for a terminal, before the match, and still go to
// a file or a pipe (SavesTheSettingsPageAsAPicture, WritesThePictureToStandardOutputForADash).
TEST(SandboxOnATerminal, RefusesToWriteThePictureToIt) {
    const TerminalRun run =
        RunOnTerminal({BRAWLMIX_SANDBOX_PATH, "--grants", "10000000", "--settings-png", "-"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.screen,
              "brawlmix-sandbox: --settings-png -: standard output is a terminal, which would show the PNG's "
              "bytes; redirect it to a file or a pipe, or give a file name\r\n");
}

}  // namespace
