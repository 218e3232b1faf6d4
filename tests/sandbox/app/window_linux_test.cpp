// The sandbox window as a person uses it: a virtual X server (Xvfb), the program on it, real pointer
// input through the X server (xdotool), and the host's view read from the program's journal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x_window.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Generous: a loaded two-core machine runs the server, the program and other tests at once.
constexpr auto Patience = std::chrono::seconds(90);

// A program started with its standard output (and optionally error) on pipes, and the environment
// changed by `setEnv` ("NAME=value") and `unsetEnv`.
class Child {
public:
    Child(std::vector<std::string> arguments, const std::vector<std::string>& setEnv = {},
          const std::vector<std::string>& unsetEnv = {}) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            bool drop = false;
            for (const auto& other : setEnv) {
                drop = drop || other.substr(0, other.find('=')) == name;
            }
            for (const auto& other : unsetEnv) {
                drop = drop || other == name;
            }
            if (!drop) {
                environment.push_back(text);
            }
        }
        environment.insert(environment.end(), setEnv.begin(), setEnv.end());

        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {out_, err_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    int outFd() const { return out_; }

    // The next line of standard output, waiting until `deadline`; none at its end or the deadline.
    std::optional<std::string> nextLine(Clock::time_point deadline) {
        for (;;) {
            const auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char bytes[4096];
            const ssize_t count = read(out_, bytes, sizeof bytes);
            if (count <= 0) {
                return std::nullopt;
            }
            buffer_.append(bytes, static_cast<std::size_t>(count));
        }
    }

    // All of standard error; only once the program has ended.
    std::string errors() {
        std::string text;
        char bytes[4096];
        for (ssize_t count; (count = read(err_, bytes, sizeof bytes)) > 0;) {
            text.append(bytes, static_cast<std::size_t>(count));
        }
        return text;
    }

    // The exit status, waiting until `deadline`; none when it has not ended by itself by then.
    std::optional<int> wait(Clock::time_point deadline) {
        while (!status_) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else if (Clock::now() >= deadline) {
                return std::nullopt;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return status_;
    }

    void stop() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGTERM);
            wait(Clock::now() + Patience);
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

// The standard output of a command run to its end.
std::string Capture(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char bytes[256];
        for (std::size_t count; (count = std::fread(bytes, 1, sizeof bytes, pipe)) > 0;) {
            text.append(bytes, count);
        }
        pclose(pipe);
    }
    return text;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

class SandboxWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The server writes its display number once it accepts clients.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd",
                                                                   std::to_string(ready[1]), "-screen", "0",
                                                                   screen(), "-nolisten", "tcp", "-noreset"});
        close(ready[1]);
        ASSERT_TRUE(server_->started()) << "Xvfb not found: scripts/install-deps installs it";
        std::string number;
        pollfd readable{ready[0], POLLIN, 0};
        char bytes[16];
        ssize_t count = 0;
        while (number.find('\n') == std::string::npos &&
               poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(Patience).count())) > 0 &&
               (count = read(ready[0], bytes, sizeof bytes)) > 0) {
            number.append(bytes, static_cast<std::size_t>(count));
        }
        close(ready[0]);
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
        display_.assign(":").append(number, 0, number.find('\n'));
    }

    // The server's screen, WIDTHxHEIGHTxDEPTH.
    virtual std::string screen() const { return "1440x900x24"; }

    void TearDown() override {
        if (sandbox_) {
            sandbox_->stop();
        }
        server_->stop();
    }

    // Starts the program on the server, its journal on standard output (or `journal`).
    void start(const std::string& items, const std::string& journal = "-") {
        std::vector<std::string> arguments{BRAWLMIX_SANDBOX_PATH, "--window", "--journal", journal};
        for (const auto& word : Words(items)) {
            arguments.push_back(word);
        }
        sandbox_ = std::make_unique<Child>(arguments, std::vector<std::string>{"DISPLAY=" + display_},
                                           std::vector<std::string>{"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        ASSERT_TRUE(sandbox_->started());
    }

    // Reads the journal up to the first line for which `match` holds; none when the journal ends or
    // falls silent first.
    std::optional<std::string> waitFor(const std::function<bool(const std::string&)>& match) {
        const auto deadline = Clock::now() + Patience;
        while (auto line = sandbox_->nextLine(deadline)) {
            journal_.push_back(*line);
            if (match(*line)) {
                return line;
            }
        }
        return std::nullopt;
    }
    std::optional<std::string> waitForLine(const std::string& line) {
        return waitFor([&](const std::string& seen) { return seen == line; });
    }
    // The centre of the box a journal line ends with: "... left top right bottom".
    std::pair<int, int> centreOf(const std::string& prefix) {
        const auto line = waitFor([&](const std::string& seen) { return seen.rfind(prefix + " ", 0) == 0; });
        EXPECT_TRUE(line) << prefix;
        const auto words = Words(line.value_or(""));
        if (words.size() < 4) {
            return {-1, -1};
        }
        const auto at = [&](std::size_t fromEnd) { return std::stoi(words[words.size() - fromEnd]); };
        return {(at(4) + at(2)) / 2, (at(3) + at(1)) / 2};
    }
    // The next `count` grants of a team, as their item names.
    std::vector<std::string> nextGrants(const std::string& team, std::size_t count) {
        std::vector<std::string> items;
        while (items.size() < count) {
            const auto line =
                waitFor([&](const std::string& seen) { return seen.rfind("grant " + team + " ", 0) == 0; });
            if (!line) {
                break;
            }
            items.push_back(Words(*line).back());
        }
        return items;
    }

    // The program's window on the server, once it is shown.
    std::string window() {
        if (window_.empty()) {
            window_ =
                Capture("DISPLAY=" + display_ + " timeout " + std::to_string(Patience.count()) +
                        " xdotool search --sync --onlyvisible --name '^Brawl Mix sandbox$' 2>/dev/null");
            window_ = window_.substr(0, window_.find('\n'));
        }
        return window_;
    }
    // Runs xdotool on the server; true when it succeeds.
    bool xdotool(const std::string& arguments) {
        return std::system(("DISPLAY=" + display_ + " xdotool " + arguments).c_str()) == 0;
    }
    // The next journal line that starts with `prefix` and a space.
    std::optional<std::string> nextStartingWith(const std::string& prefix) {
        return waitFor([&](const std::string& seen) { return seen.rfind(prefix + " ", 0) == 0; });
    }

    // A left click at (x, y) of the window, the pointer moved there first, as a mouse would.
    void click(std::pair<int, int> at) {
        ASSERT_FALSE(window().empty()) << "no window named \"Brawl Mix sandbox\" appeared";
        const std::string xdotool = "DISPLAY=" + display_ + " xdotool ";
        ASSERT_EQ(std::system((xdotool + "mousemove --sync --window " + window() + " " +
                               std::to_string(at.first) + " " + std::to_string(at.second))
                                  .c_str()),
                  0);
        ASSERT_EQ(std::system((xdotool + "click 1").c_str()), 0);
    }

    // Closes the window as a window manager does and expects the program to end with status 0.
    void closeWindow() {
        ASSERT_TRUE(testing_support::RequestClose(display_, std::stoul(window())));
        // What is left of the journal, then the end.
        while (waitFor([](const std::string&) { return false; })) {
        }
        EXPECT_EQ(sandbox_->wait(Clock::now() + Patience), 0) << sandbox_->errors();
    }

    std::string display_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> sandbox_;
    std::string window_;
    std::vector<std::string> journal_;
};

// Colours in the columns [from, to) of the picture, and how many pixels the commonest one covers.
std::pair<std::size_t, int> Colours(const testing_support::Picture& picture, int from, int to) {
    std::map<std::uint32_t, int> colours;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = from; x < to; ++x) {
            const unsigned char* pixel = &picture.rgb[static_cast<std::size_t>(y * picture.width + x) * 3];
            ++colours[static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2])];
        }
    }
    int commonest = 0;
    for (const auto& [colour, count] : colours) {
        commonest = std::max(commonest, count);
    }
    return {colours.size(), commonest};
}

TEST_F(SandboxWindow, AClickOnASwitchSetsItsVariableAndTheTeamsNextGrantsFollowIt) {
    start("--blue BallFreeze,Tornado --orange all");
    ASSERT_TRUE(waitForLine("load Verified"));
    ASSERT_TRUE(waitForLine("variable rumble_enable_blue_Tornado 1"));
    const auto tornado = centreOf("switch rumble_enable_blue_Tornado");
    click(tornado);
    ASSERT_EQ(waitFor([](const std::string& line) {
                  return line.rfind("variable ", 0) == 0;
              }).value_or("(the journal ended)"),
              "variable rumble_enable_blue_Tornado 0")
        << "the journal so far: " << journal_.size() << " lines";
    const std::size_t changed = journal_.size();
    // From here on blue gets only what is left on.
    EXPECT_EQ(nextGrants("blue", 12), std::vector<std::string>(12, "BallFreeze"));
    const auto orange = nextGrants("orange", 40);
    EXPECT_GT(std::set<std::string>(orange.begin(), orange.end()).size(), 2u);
    for (std::size_t i = changed; i < journal_.size(); ++i) {
        EXPECT_NE(journal_[i].rfind("variable ", 0), 0u) << journal_[i];
    }

    // The pointer off the window, so the picture shows the switches as they are.
    ASSERT_EQ(std::system(("DISPLAY=" + display_ + " xdotool mousemove --sync 1439 899").c_str()), 0);
    // A few frames later, the pointer's leaving seen.
    nextGrants("blue", 3);
    // Kept in the build tree for people to look at.
    const auto picture = testing_support::WindowPicture(display_, std::stoul(window()));
    ASSERT_GT(picture.width, 0);
    const std::string path = BRAWLMIX_TEST_OUTPUT_DIR "/sandbox-window.png";
    EXPECT_NE(
        stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3),
        0);
    // The left and the right of the window both show something: text, bars, highlights.
    for (const auto& [from, to] :
         {std::pair{0, picture.width / 3}, std::pair{picture.width * 2 / 3, picture.width}}) {
        const auto [colours, commonest] = Colours(picture, from, to);
        EXPECT_GE(colours, 6u) << from;
        EXPECT_LT(commonest, (to - from) * picture.height * 95 / 100) << from;
    }
    closeWindow();
}

TEST_F(SandboxWindow, TheReloadButtonReloadsTheModuleAndTheChoicesSurvive) {
    start("--blue Tornado --orange none");
    const auto button = centreOf("button reload");
    click(button);
    ASSERT_TRUE(waitForLine("reload Verified"));
    const std::size_t reloaded = journal_.size();
    EXPECT_EQ(nextGrants("blue", 12), std::vector<std::string>(12, "Tornado"));
    for (std::size_t i = reloaded; i < journal_.size(); ++i) {
        EXPECT_NE(journal_[i].rfind("variable ", 0), 0u) << journal_[i];
    }
    closeWindow();
}

// The four numbers a journal line ends with: left, top, right, bottom.
std::vector<int> BoxOf(const std::string& line) {
    const auto words = Words(line);
    std::vector<int> numbers;
    for (std::size_t i = words.size() - 4; i < words.size(); ++i) {
        numbers.push_back(std::stoi(words[i]));
    }
    return numbers;
}

// Where the host drew the switches, all in its pane, whatever the window's size.
void ExpectSwitchesInTheHostsPane(const std::vector<std::string>& journal, int height) {
    int switches = 0;
    for (const auto& line : journal) {
        if (line.rfind("switch ", 0) == 0) {
            ++switches;
            const auto at = BoxOf(line);
            EXPECT_LE(at[2], 680) << line;
            EXPECT_LE(at[3], height) << line;
        }
    }
    EXPECT_GE(switches, 22);
}

// A build found by its shape writes a console line of some 200 characters: wrapped, not cut, so the
// narrower the pane, the more lines it takes and the lower the bars start.
TEST_F(SandboxWindow, AtItsSmallestTheSwitchesStayInTheHostsPaneAndLongLinesWrap) {
    start("--game patched --blue all --orange Tornado");
    ASSERT_TRUE(waitForLine("window 1320 660"));
    const auto wide = nextStartingWith("heading blue");
    ASSERT_TRUE(wide);
    ASSERT_FALSE(window().empty()) << "no window named \"Brawl Mix sandbox\" appeared";
    ASSERT_TRUE(xdotool("windowsize --sync " + window() + " 1000 600"));
    ASSERT_TRUE(waitForLine("window 1000 600"));
    // Both headings once more after the change: the match pane is drawn at its new width.
    const auto blue = nextStartingWith("heading blue");
    const auto orange = nextStartingWith("heading orange");
    ASSERT_TRUE(blue && orange);
    const auto left = BoxOf(*blue);
    const auto right = BoxOf(*orange);
    EXPECT_GE(left[0], 680);
    EXPECT_LT(left[2], right[0]);
    EXPECT_GT(left[1], BoxOf(*wide)[1] + 10) << "the load's long line did not wrap into more lines";
    ExpectSwitchesInTheHostsPane(journal_, 600);
    closeWindow();
}

TEST_F(SandboxWindow, EndsAsAtACloseWhenAnotherProgramDestroysIt) {
    start("--blue Tornado");
    ASSERT_TRUE(waitForLine("load Verified"));
    ASSERT_TRUE(nextStartingWith("heading blue"));
    ASSERT_FALSE(window().empty()) << "no window named \"Brawl Mix sandbox\" appeared";
    ASSERT_TRUE(xdotool("windowclose " + window()));
    EXPECT_EQ(sandbox_->wait(Clock::now() + Patience), 0);
    EXPECT_EQ(sandbox_->errors(), "");
}

TEST_F(SandboxWindow, AFailedJournalWriteEndsItWithTheSystemsReason) {
    const char* full = "/dev/full";
    if (access(full, W_OK) != 0) {
        GTEST_SKIP() << "this system has no device that is always full";
    }
    start("--blue Tornado", full);
    EXPECT_EQ(sandbox_->wait(Clock::now() + Patience), 1);
    EXPECT_EQ(sandbox_->errors(), "brawlmix-sandbox: cannot write /dev/full: No space left on device\n");
}

// A screen smaller than the window's smallest size: the window takes the screen, the host's pane
// keeps its width, and the match pane scrolls to what it cannot show.
class SandboxWindowOnASmallScreen : public SandboxWindow {
protected:
    std::string screen() const override { return "800x600x24"; }
};

TEST_F(SandboxWindowOnASmallScreen, OpensAtTheScreensSizeWithTheMatchPaneScrolling) {
    start("--blue all --orange Tornado");
    ASSERT_TRUE(waitForLine("window 800 600"));
    const auto shown = nextStartingWith("heading blue");
    ASSERT_TRUE(shown);
    EXPECT_GE(BoxOf(*shown)[0], 680);
    ExpectSwitchesInTheHostsPane(journal_, 600);
    // The wheel turned with Shift held over the match pane scrolls it sideways: the headings move left.
    ASSERT_FALSE(window().empty()) << "no window named \"Brawl Mix sandbox\" appeared";
    ASSERT_TRUE(xdotool("mousemove --sync --window " + window() + " 740 300"));
    ASSERT_TRUE(xdotool("keydown shift click --repeat 5 --delay 50 5 keyup shift"));
    const auto scrolled = waitFor([&](const std::string& line) {
        return line.rfind("heading blue ", 0) == 0 && BoxOf(line)[0] < BoxOf(*shown)[0];
    });
    EXPECT_TRUE(scrolled) << "the match pane did not scroll";
    closeWindow();
}

TEST_F(SandboxWindow, ARefusedStartLeavesAnExistingJournalAsItWas) {
    const auto journal = std::filesystem::temp_directory_path() /
                         ("brawlmix-window-test-" + std::to_string(getpid()) + "-journal.txt");
    std::ofstream(journal) << "an earlier run's journal\n";
    Child sandbox(
        {BRAWLMIX_SANDBOX_PATH, "--window", "--journal", journal.string(), "--module", "no-such-module"},
        {"DISPLAY=" + display_}, {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_TRUE(sandbox.started());
    EXPECT_EQ(sandbox.wait(Clock::now() + Patience), 2);
    EXPECT_THAT(sandbox.errors(), ::testing::HasSubstr("no-such-module"));
    std::ifstream kept(journal);
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "an earlier run's journal");
    std::filesystem::remove(journal);
}

// Without a server to talk to: nothing set, or a display nobody serves. One line, ours, naming the
// display; nothing from the libraries that looked for it.
TEST(SandboxWindowWithoutADisplay, SaysWhichAndExitsWithStatusTwo) {
    const std::string runtime = std::filesystem::temp_directory_path().string();
    struct Environment {
        std::vector<std::string> set;
        std::vector<std::string> unset;
        const char* why;
    };
    const Environment environments[] = {
        {{},
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
         "(neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {{"DISPLAY=:4095"},
         {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
         "(DISPLAY \":4095\" did not answer"},
        {{"WAYLAND_DISPLAY=brawlmix-no-such-display"},
         {"DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
         "(WAYLAND_DISPLAY \"brawlmix-no-such-display\" is a name in XDG_RUNTIME_DIR, which is not set)"},
        // Empty is unset: no display named "", and no Wayland library looking for a session.
        {{"DISPLAY=", "WAYLAND_DISPLAY="},
         {"SDL_VIDEODRIVER"},
         "(neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {{"DISPLAY=:4095", "WAYLAND_DISPLAY="},
         {"SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
         "(DISPLAY \":4095\" did not answer"},
        {{"WAYLAND_DISPLAY=brawlmix-no-such-display", "XDG_RUNTIME_DIR="},
         {"DISPLAY", "SDL_VIDEODRIVER"},
         "(WAYLAND_DISPLAY \"brawlmix-no-such-display\" is a name in XDG_RUNTIME_DIR, which is not set)"},
        {{"WAYLAND_DISPLAY=brawlmix-no-such-display", "XDG_RUNTIME_DIR=run"},
         {"DISPLAY", "SDL_VIDEODRIVER"},
         "(WAYLAND_DISPLAY \"brawlmix-no-such-display\" is a name in XDG_RUNTIME_DIR, which is not a full "
         "path: "
         "\"run\")"},
        {{"WAYLAND_DISPLAY=brawlmix-no-such-display", "XDG_RUNTIME_DIR=" + runtime},
         {"DISPLAY", "SDL_VIDEODRIVER"},
         "(WAYLAND_DISPLAY \"brawlmix-no-such-display\" did not answer"},
    };
    for (const auto& [set, unset, why] : environments) {
        SCOPED_TRACE(set.empty() ? "nothing set" : set.front() + " " + set.back());
        Child sandbox({BRAWLMIX_SANDBOX_PATH, "--window"}, set, unset);
        ASSERT_TRUE(sandbox.started());
        EXPECT_EQ(sandbox.wait(Clock::now() + Patience), 2);
        const std::string errors = sandbox.errors();
        EXPECT_THAT(errors, ::testing::StartsWith(
                                "brawlmix-sandbox: --window needs a display, and none is available "));
        EXPECT_THAT(errors, ::testing::HasSubstr(why));
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

}  // namespace
