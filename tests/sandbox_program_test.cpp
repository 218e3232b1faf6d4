// The sandbox program run as a user runs it: its exit status, its JSON and its messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "sandbox/pluginsdk/frame_renderer.hpp"
#include "tests/support/platform.hpp"

namespace {

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, which the PNG check relies on. A file that cannot
    // be opened yields an empty string rather than an error.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the program through the shell with its two output streams redirected to separate files,
// then reads them back. The arguments go in unquoted, so a caller has to quote a value that may
// contain spaces.
ProgramRun RunSandbox(const std::string& arguments) {
    // The test's name is part of the path so that tests running at once in separate processes do
    // not overwrite each other's output. A parameterised test's name ends in "/0", "/1" and so on,
    // which adds a directory level that create_directories also makes.
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("brawlmix-sandbox-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    const std::string command = std::string("\"") + BRAWLMIX_SANDBOX_PATH + "\" " + arguments + " >\"" +
                                (dir / "out").string() + "\" 2>\"" + (dir / "err").string() + "\"";
    const int status = testing_support::RunCommand(command);
    // Both files have to be read before the directory that holds them is removed.
    ProgramRun run{status, ReadFile(dir / "out"), ReadFile(dir / "err")};
    std::filesystem::remove_all(dir);
    return run;
}

// These are the internal names, which the command line and the JSON report use; the printed table
// shows other names, such as "Plunger" for BallLasso.
const char* const Items[] = {"BallSpring", "CarSpring",     "BallMagnet",  "EnemySwapper",
                             "BallVelcro", "GrapplingHook", "Powerhitter", "BallLasso",
                             "BallFreeze", "EnemyBooster",  "Tornado"};

// Every item and "nothing" for both teams, and the grants of each team add up.
void ExpectCompleteCounts(const nlohmann::json& received, int grants) {
    for (const char* team : {"blue", "orange"}) {
        SCOPED_TRACE(team);
        // Indexing a const JSON object with a missing key is undefined, so presence is asserted
        // before each lookup. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        ASSERT_TRUE(received.contains(team));
        int total = received[team].at("nothing").get<int>();
        for (const char* item : Items) {
            ASSERT_TRUE(received[team].contains(item)) << item;
            total += received[team][item].get<int>();
        }
        EXPECT_EQ(total, grants);
        // The sum cannot reveal a surplus key whose count is 0, so the number of keys is checked
        // as well: eleven items and "nothing".
        EXPECT_EQ(received[team].size(), std::size(Items) + 1);
    }
}

TEST(SandboxProgram, AMatchHandsOutOnlyTheEnabledItems) {
    const ProgramRun run = RunSandbox("--blue BallFreeze,Tornado --orange all --grants 400 --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.at("load"), "Verified");
    EXPECT_TRUE(report.at("load_console").empty());
    // Eleven pickup names per grant, 400 grants per team.
    EXPECT_EQ(report.at("grant_console_lines"), 2 * 400 * 11);
    ExpectCompleteCounts(report.at("received"), 400);
    const auto& blue = report["received"]["blue"];
    // Blue's counts are already known to total 400, so these two reaching 400 on their own proves
    // that every other item, and "nothing", was given 0 times.
    EXPECT_EQ(blue["BallFreeze"].get<int>() + blue["Tornado"].get<int>(), 400);
    EXPECT_GT(blue["BallFreeze"].get<int>(), 0);
    EXPECT_GT(blue["Tornado"].get<int>(), 0);
    EXPECT_EQ(report["received"]["orange"]["nothing"], 0);
}

TEST(SandboxProgram, WithoutTheNameTableTheGameDrawsUnchanged) {
    // The choices passed here are meant to have no effect: orange asks for no items, yet its
    // report must be as complete as blue's.
    const ProgramRun run =
        RunSandbox("--game no-name-table --blue BallFreeze --orange none --grants 300 --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.at("load"), "NotFound");
    // The whole array is compared, so an extra line, a missing one or a different order fails as
    // well.
    EXPECT_EQ(
        report.at("load_console"),
        nlohmann::json::array({"(onLoad) Error: RLSDK classes are wrong, please contact Quentor", "0, 1"}));
    EXPECT_EQ(report.at("grant_console_lines"), 0);
    ExpectCompleteCounts(report.at("received"), 300);
    // The game's own weights give every item a chance, whatever was asked for.
    for (const char* item : Items) {
        EXPECT_GT(report["received"]["blue"][item].get<int>(), 0) << item;
    }
}

TEST(SandboxProgram, AReloadKeepsTheChoices) {
    const ProgramRun run = RunSandbox("--reload --blue Tornado --orange none --grants 50 --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    // Both teams have a choice that differs from the game's own draw, so losing either one across
    // the reload would show up in 50 grants.
    EXPECT_EQ(report["received"]["blue"]["Tornado"], 50);
    EXPECT_EQ(report["received"]["orange"]["nothing"], 50);
}

TEST(SandboxProgram, PrintsItsTablesByDefault) {
    const ProgramRun run = RunSandbox("--blue BallLasso --grants 10");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Load: Verified"), std::string::npos) << run.out;
    // The match includes the column padding, so a change to the table's widths has to be made here
    // too. Ten grants out of ten give 100.0 %.
    EXPECT_NE(run.out.find("Plunger              10  100.0 %"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("nothing"), std::string::npos);
}

TEST(SandboxProgram, SavesTheSettingsPageAsAPicture) {
    if (!sandbox::BuildRendersFrames()) {
        GTEST_SKIP() << "this build's stand-in host renders no pictures";
    }
    const auto png = std::filesystem::temp_directory_path() / "brawlmix-sandbox-test-settings.png";
    // A picture left behind by an earlier run would satisfy the checks below even if this run
    // wrote nothing.
    std::filesystem::remove(png);
    const ProgramRun run = RunSandbox("--grants 0 --blue Tornado --settings-png \"" + png.string() + "\"");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFile(png);
    // The size is asserted first because substr throws when its start lies beyond the end, as it
    // would for an empty file. A PNG begins with one non-text byte followed by the letters "PNG",
    // hence the offset of 1.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    std::filesystem::remove(png);
}

TEST(SandboxProgram, SaysWhenItsBuildHasNoWindow) {
    // The reverse of the condition in the picture test: a build that renders frames would open the
    // window here instead of refusing.
    if (sandbox::BuildRendersFrames()) {
        GTEST_SKIP() << "this build has the window: sandbox_window_test";
    }
    const ProgramRun run = RunSandbox("--window");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("brawlmix-sandbox: --window: the window is not available in this build"),
              std::string::npos)
        << run.err;
}

// The message is only a part of what stderr must contain, so a case can leave out the end of a
// long text.
struct BadInput {
    const char* arguments;
    const char* message;
};

class SandboxProgramRefuses : public ::testing::TestWithParam<BadInput> {};

TEST_P(SandboxProgramRefuses, WithStatusTwoAndAMessage) {
    const ProgramRun run = RunSandbox(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    // A refusal must leave stdout empty, so that a caller parsing the JSON never receives half a
    // report.
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// The cases sit at the edges of what is accepted: 10000001 is one above the largest number of
// grants, and a trailing comma makes an empty last item. The two --window cases put the
// conflicting option on either side, so the order of the options must not matter.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SandboxProgramRefuses,
    ::testing::Values(BadInput{"--blue BallFreeze,Haymaker",
                               "unknown item \"Haymaker\"; the items are BallSpring,"},
                      BadInput{"--orange Tornado,", "unknown item \"\""},
                      BadInput{"--grants 10000001", "--grants takes a whole number from 0 to 10000000"},
                      BadInput{"--grants -1", "--grants takes a whole number"},
                      BadInput{"--grants many", "--grants takes a whole number"},
                      BadInput{"--game unsupported", "unknown build \"unsupported\""},
                      BadInput{"--blue", "--blue needs a value"},
                      BadInput{"--fast", "unknown option \"--fast\""},
                      BadInput{"--window --grants 5", "--window plays until it is closed"},
                      BadInput{"--json --window", "--window plays until it is closed"},
                      BadInput{"--journal out.txt", "--journal goes with --window"}));

}  // namespace
