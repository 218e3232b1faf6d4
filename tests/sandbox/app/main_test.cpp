// The sandbox program run as a user runs it: its exit status, its JSON and its messages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sandbox/pluginsdk/frame_renderer.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/platform.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// What one finished run left behind. The two texts are the raw bytes, so a comparison that spans
// line ends has to pass them through Text first; out stays empty when the caller sent standard
// output elsewhere.
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Binary mode keeps every byte, which the PNG checks need. A file that cannot be opened reads as
// an empty string, so a missing file and an empty one look the same to the caller.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Text as written on Linux: Windows' C runtime writes "\r\n" for "\n" to a file in text mode.
std::string Text(std::string written) {
    // Erasing the "\r" leaves its "\n" at the same index, and the search goes on from there:
    // "a\r\nb" becomes "a\nb". A "\r" without a "\n" after it stays.
    for (std::size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at)) {
        written.erase(at, 1);
    }
    return written;
}

// A folder of the test's own, made empty.
std::filesystem::path TestFolder(const std::string& use) {
    // GoogleTest gives null here outside a running test, so this helper and RunSandbox can be
    // called only from within a test.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name() + "-" + use;
    // Parameterised tests have slashes in their names, such as
    // "CommandLines/SandboxProgramRefuses". Left in, each would start a further folder level
    // instead of being part of one name.
    std::replace(name.begin(), name.end(), '/', '-');
    const auto dir = std::filesystem::temp_directory_path() /
                     ("brawlmix-sandbox-test-" +
                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
    // Clears what an interrupted run left. A second call with the same use in one test returns the
    // same folder emptied, so a test must keep the path it got and not ask again after writing
    // files there.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Standard output goes to `out` when it is given (and reads back empty).
ProgramRun RunSandbox(const std::string& arguments, const std::string& out = "") {
    const auto dir = TestFolder("run");
    // The arguments are pasted in as shell text, so callers put their own quotes around values
    // with spaces. The program and the output files are quoted here, because their folders may
    // have spaces too.
    const std::string command = std::string("\"") + BRAWLMIX_SANDBOX_PATH + "\" " + arguments + " >\"" +
                                (out.empty() ? (dir / "out").string() : out) + "\" 2>\"" +
                                (dir / "err").string() + "\"";
    const int status = testing_support::RunCommand(command);
    // The files are read before the folder is removed. With `out` given, no "out" file is made in
    // this folder, and ReadFile turns that into an empty string.
    ProgramRun run{status, ReadFile(dir / "out"), ReadFile(dir / "err")};
    std::filesystem::remove_all(dir);
    return run;
}

// The order matters as well as the names: the tests expect the report to list its items, counts
// and enabled choices in this order, and they use positions 0, 6 and 10 directly.
const char* const Items[] = {"BallSpring", "CarSpring",     "BallMagnet",  "EnemySwapper",
                             "BallVelcro", "GrapplingHook", "Powerhitter", "BallLasso",
                             "BallFreeze", "EnemyBooster",  "Tornado"};

std::string AllItems() {
    std::string list;
    for (const char* item : Items) {
        // The first item opens the bracket and each later one brings its comma, giving
        // ["BallSpring", "CarSpring", and so on. This relies on the list having at least one item.
        list += (list.empty() ? "[\"" : ", \"") + std::string(item) + "\"";
    }
    return list + "]";
}

// Every item and "nothing" for both teams, and the grants of each team add up.
void ExpectCompleteCounts(const nlohmann::json& received, int grants) {
    for (const char* team : {"blue", "orange"}) {
        SCOPED_TRACE(team);
        // An ASSERT leaves only this helper, not the test that called it. It also has to come
        // before the lookups: operator[] on a const json object needs a key that exists.
        ASSERT_TRUE(received.contains(team));
        int total = received[team].at("nothing").get<int>();
        for (const char* item : Items) {
            ASSERT_TRUE(received[team].contains(item)) << item;
            total += received[team][item].get<int>();
        }
        EXPECT_EQ(total, grants);
        // Eleven items and "nothing" make 12 keys. As each of them was found above, an equal size
        // means that there is no unexpected key.
        EXPECT_EQ(received[team].size(), std::size(Items) + 1);
    }
}

TEST(SandboxProgram, AMatchHandsOutOnlyTheEnabledItems) {
    const ProgramRun run = RunSandbox("--blue BallFreeze,Tornado --orange all --grants 400 --json");
    // Stops here on a failed run, with its messages, since parsing an empty or partial report
    // would throw and hide the cause.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.at("load"), "Verified");
    EXPECT_TRUE(report.at("load_console").empty());
    // Eleven pickup names per grant, 400 grants per team.
    EXPECT_EQ(report.at("grant_console_lines"), 2 * 400 * 11);
    ExpectCompleteCounts(report.at("received"), 400);
    // Blue lists just its two choices, while "all" is expected to be spelled out as the eleven
    // names, not reported as a word.
    EXPECT_EQ(report.at("enabled"),
              nlohmann::json::parse(R"({"blue": ["BallFreeze", "Tornado"], "orange": )" + AllItems() + "}"));
    EXPECT_EQ(report.at("grants"), 400);
    EXPECT_EQ(report.at("game"), "supported");
    EXPECT_EQ(report.at("online"), false);
    EXPECT_EQ(report.at("reload"), false);
    ASSERT_EQ(report.at("items").size(), std::size(Items));
    EXPECT_EQ(report["items"][0], nlohmann::json::parse(R"({"name": "BallSpring", "display": "Haymaker"})"));
    EXPECT_EQ(report["items"][6],
              nlohmann::json::parse(R"({"name": "Powerhitter", "display": "Power Hitter"})"));
    EXPECT_EQ(report["items"][10], nlohmann::json::parse(R"({"name": "Tornado", "display": "Tornado"})"));
    const auto& blue = report["received"]["blue"];
    // The team's counts add up to 400, so when these two alone reach 400 the other nine items and
    // "nothing" must be zero.
    EXPECT_EQ(blue["BallFreeze"].get<int>() + blue["Tornado"].get<int>(), 400);
    EXPECT_GT(blue["BallFreeze"].get<int>(), 0);
    EXPECT_GT(blue["Tornado"].get<int>(), 0);
    EXPECT_EQ(report["received"]["orange"]["nothing"], 0);

    // The keys in the README's order, on every build: the report's own order, not sorted.
    const auto ordered = nlohmann::ordered_json::parse(run.out);
    // nlohmann::json sorts an object's keys, so the report parsed above cannot show their order;
    // ordered_json keeps them as they were written.
    const auto keys = [](const nlohmann::ordered_json& object) {
        std::vector<std::string> names;
        for (const auto& [name, value] : object.items()) {
            names.push_back(name);
        }
        return names;
    };
    EXPECT_EQ(keys(ordered),
              (std::vector<std::string>{"load", "load_console", "grant_console_lines", "received", "enabled",
                                        "grants", "seed", "game", "online", "reload", "items"}));
    // The counts follow the item order, with "nothing" after the last item.
    std::vector<std::string> counted(std::begin(Items), std::end(Items));
    counted.push_back("nothing");
    EXPECT_EQ(keys(ordered["received"]["blue"]), counted);
    EXPECT_EQ(keys(ordered["items"][0]), (std::vector<std::string>{"name", "display"}));
}

TEST(SandboxProgram, WithoutTheNameTableTheGameDrawsUnchanged) {
    const ProgramRun run =
        RunSandbox("--game no-name-table --blue BallFreeze --orange none --grants 300 --json");
    // A plugin that finds no tables is a result to report, not a failure of the program, so the
    // status is still 0.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.at("load"), "NotFound");
    const auto& console = report.at("load_console");
    // An ASSERT, because the lines below index the array up to 2, and a const json array does not
    // check the index.
    ASSERT_EQ(console.size(), 3u);
    EXPECT_EQ(console[0], "(onLoad) Error: RLSDK classes are wrong, please contact Quentor");
    EXPECT_EQ(console[1], "0, 1");
    // The name table was looked for by its shape too: none passed.
    const std::string search = console[2];
    EXPECT_TRUE(search.starts_with("(onLoad) Tables: objects by pattern (count ")) << search;
    EXPECT_TRUE(search.ends_with("; names not found (0 passed the checks)")) << search;
    // The supported build prints eleven lines per grant; here the grants must leave the console
    // silent.
    EXPECT_EQ(report.at("grant_console_lines"), 0);
    // No variables to hold the choices: nothing is enabled, whatever was asked for.
    EXPECT_EQ(report.at("enabled"), nlohmann::json::parse(R"({"blue": [], "orange": []})"));
    EXPECT_EQ(report.at("game"), "no-name-table");
    ExpectCompleteCounts(report.at("received"), 300);
    // The game's own weights give every item a chance, whatever was asked for.
    for (const char* item : Items) {
        // Blue asked for BallFreeze alone, so a count above zero for the other ten shows that the
        // choice had no effect on the draw.
        EXPECT_GT(report["received"]["blue"][item].get<int>(), 0) << item;
    }
}

// Tornado must get all 50 blue grants after the reload; choices that were lost or reset to all
// items would spread them. A team with no items enabled has its 50 grants counted as "nothing".
TEST(SandboxProgram, AReloadKeepsTheChoices) {
    const ProgramRun run = RunSandbox("--reload --blue Tornado --orange none --grants 50 --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["received"]["blue"]["Tornado"], 50);
    EXPECT_EQ(report["received"]["orange"]["nothing"], 50);
    EXPECT_EQ(report.at("enabled"), nlohmann::json::parse(R"({"blue": ["Tornado"], "orange": []})"));
    EXPECT_EQ(report.at("reload"), true);
}

TEST(SandboxProgram, TakesEitherNameOfAnItemInAnyCase) {
    // In turn: the internal names, the display names, mixed case with spaces around the commas,
    // and the form with an equals sign. Freezer is the display name of BallFreeze.
    for (const char* spelling :
         {"--blue BallFreeze,GrapplingHook,Powerhitter", "--blue \"freezer,grappling hook,Power Hitter\"",
          "--blue \" POWERHITTER , Grappling Hook,ballfreeze\"",
          "--blue=\"Freezer,grapplinghook,power hitter\""}) {
        SCOPED_TRACE(spelling);
        // No grants are needed, since the enabled choices are reported even without a match. The
        // upper-case NONE checks that this word ignores case too.
        const ProgramRun run = RunSandbox(std::string(spelling) + " --orange NONE --grants 0 --json");
        ASSERT_EQ(run.status, 0) << run.err;
        // The expected order is that of the item list, not of the command line: the third spelling
        // starts with POWERHITTER, yet GrapplingHook comes first.
        EXPECT_EQ(nlohmann::json::parse(run.out).at("enabled"),
                  nlohmann::json::parse(
                      R"({"blue": ["GrapplingHook", "Powerhitter", "BallFreeze"], "orange": []})"));
    }
}

// The game's own draw: the plugin leaves another build's pool alone. A run without --seed reports the
// seed it drew, and that seed plays the same match again.
TEST(SandboxProgram, TheGamesOwnDrawRepeatsWithTheSeedARunReports) {
    // The seed text is appended directly after --json, so a caller that passes one includes the
    // leading space. The status check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    const auto report = [](const std::string& seed) {
        const ProgramRun run = RunSandbox("--game ambiguous --grants 200 --json" + seed);
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    };
    // The two spellings of the option must lead to the same match.
    EXPECT_EQ(report(" --seed 7").at("received"), report(" --seed=7").at("received"));
    EXPECT_EQ(report(" --seed 7").at("seed"), 7);
    const auto first = report("");
    const auto second = report("");
    // Neither run was given a seed, so equal counts would suggest a fixed one instead of a fresh
    // one for each run.
    EXPECT_NE(first.at("received"), second.at("received"));
    // Read as 32 unsigned bits, because a seed can be as large as 4294967295, which a signed
    // 32-bit int cannot hold.
    const auto again = report(" --seed " + std::to_string(first.at("seed").get<std::uint32_t>()));
    EXPECT_EQ(again.at("received"), first.at("received"));
    EXPECT_EQ(again.at("seed"), first.at("seed"));
}

// The bar's wait set to nothing: only the terminal check keeps it away.
TEST(SandboxProgram, ShowsNoProgressBarWhenStandardErrorIsAFile) {
    // Must come before the run, as a child process takes its environment when it starts.
    const testing_support::ScopedEnvironment delay("BRAWLMIX_PROGRESS_DELAY_MS", "0");
    const ProgramRun run = RunSandbox("--grants 5000 --orange none");
    EXPECT_EQ(run.status, 0);
    // RunSandbox sends standard error to a file, so a single character drawn by the bar would end
    // up in this string.
    EXPECT_EQ(run.err, "");
}

// The developers' setting of the bar's wait, checked as the command line is: at once, status 2.
TEST(SandboxProgram, RefusesAProgressDelayThatIsNotAWholeNumberOfMilliseconds) {
    // A sign, a fraction, a trailing letter, a leading space, one more than the maximum of
    // 86400000, and a number too large for 32 bits.
    for (const char* value : {"-1", "1.5", "2x", " 5", "86400001", "99999999999"}) {
        SCOPED_TRACE(value);
        const testing_support::ScopedEnvironment delay("BRAWLMIX_PROGRESS_DELAY_MS", value);
        const ProgramRun run = RunSandbox("--grants 5");
        EXPECT_EQ(run.status, 2);
        // The whole of standard error is compared, not a part of it, so an extra line would fail
        // the test. The rejected value is quoted back unchanged.
        EXPECT_EQ(Text(run.err),
                  std::string("brawlmix-sandbox: BRAWLMIX_PROGRESS_DELAY_MS must be a whole number "
                              "of milliseconds from 0 to 86400000, not \"") +
                      value + "\"\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(SandboxProgram, PrintsItsTablesByDefault) {
    // With one item enabled, all ten blue grants must go to it, which makes the table's numbers
    // known in advance whichever draw is used.
    const ProgramRun run = RunSandbox("--blue BallLasso --grants 10 --seed 42");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string out = Text(run.out);
    EXPECT_THAT(out, StartsWith("Sandbox match: local, game build \"supported\"\nLoad: Verified\n"));
    // BallLasso appears under its display name, Plunger. The run of spaces is part of the check,
    // so a change to the column widths has to be made here too.
    EXPECT_THAT(out, HasSubstr("  x   Plunger              10  100.0 %\n"));
    EXPECT_THAT(out, HasSubstr("      nothing               0    0.0 %\n"));
}

// The line of each draw only where that draw chose a grant: the seed repeats only the game's.
TEST(SandboxProgram, NamesTheDrawsThatChoseTheGrants) {
    // The seed in this text is the 7 passed to every run below; the two have to change together.
    constexpr const char* Game = "Game's own draw: seed 7 (--seed 7 repeats it)\n";
    constexpr const char* Plugin = "Plugin's own draw: seeded by the system, cannot be repeated\n";
    struct Case {
        const char* arguments;
        bool game;
        bool plugin;
    };
    // Each case expects exactly one of the two lines. --online and the last two builds leave the
    // draw to the game, whereas "other-build" is still drawn by the plugin.
    for (const Case& c : {Case{"--blue Tornado,BallLasso --orange none", false, true},
                          Case{"--game other-build", false, true}, Case{"--online", true, false},
                          Case{"--game wrong-first-name", true, false},
                          // Tables verified, but a pool the plugin does not recognise: the game draws.
                          Case{"--game patched-layout", true, false}}) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = RunSandbox(std::string(c.arguments) + " --grants 20 --seed 7");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string out = Text(run.out);
        // Comparing found with expected checks both directions: a line that should be missing
        // fails the test just as a missing one does.
        EXPECT_EQ(out.find(Game) != std::string::npos, c.game) << out;
        EXPECT_EQ(out.find(Plugin) != std::string::npos, c.plugin) << out;
    }
}

TEST(SandboxProgram, HelpNamesWhatARunCannotShow) {
    ProgramRun run = RunSandbox("--help");
    ASSERT_EQ(run.status, 0) << run.err;
    // The texts below run over line ends, so the output is normalised first; without this they
    // would not match on Windows.
    run.out = Text(run.out);
    for (const char* text :
         {"the plugin's own draw is seeded\n                          by the system and cannot be repeated",
          "(- for standard output; the\n                          report then goes to standard error)",
          "load STATUS, reload STATUS, variable NAME\n                          VALUE, grant blue|orange "
          "ITEM|nothing",
          "141 when standard output is a pipe its reader closed",
          // The sandbox's starting choices are not a fresh install's.
          "(default all, unlike a fresh install of the plugin, where every\n                          switch "
          "is off; "
          "scripts/sandbox without options plays blue with\n                          Freezer and "
          "Tornado)"}) {
        EXPECT_THAT(run.out, HasSubstr(text));
    }
    // Each option a build without a renderer refuses says so.
    const bool refusesThem = !sandbox::BuildRendersFrames();
    for (const char* refused : {"--settings-png FILE", "--window", "--window-png FILE"}) {
        // The two spaces before and the one after pick the option's own entry: "  --window " does
        // not match the entry of --window-png.
        const std::size_t option = run.out.find("  " + std::string(refused) + " ");
        ASSERT_NE(option, std::string::npos) << refused;
        // The entry runs to the next line that starts an option. For the last entry nothing is
        // found, and substr then stops at the end of the text.
        const std::size_t next = run.out.find("\n  --", option + 1);
        // Checked both ways: a build with the renderer must not say that it refuses the option.
        EXPECT_EQ(run.out.substr(option, next - option).find("(refused here: ") != std::string::npos,
                  refusesThem)
            << run.out.substr(option, next - option);
    }
}

TEST(SandboxProgram, SavesTheSettingsPageAsAPicture) {
    // The use "files" keeps this folder apart from the "run" folder, which RunSandbox empties
    // before each run and removes after it.
    const auto png = TestFolder("files") / "settings.png";
    const ProgramRun run = RunSandbox("--grants 0 --blue Tornado --settings-png \"" + png.string() + "\"");
    if (!sandbox::BuildRendersFrames()) {
        // Refused at once.
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr("--settings-png: pictures are not available in this build"));
        // The refusal must come before anything is created at the path.
        EXPECT_FALSE(std::filesystem::exists(png));
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(Text(run.out), HasSubstr("\nSettings page: " + png.string() + "\n"));
    const std::string bytes = ReadFile(png);
    ASSERT_GT(bytes.size(), 1000u);
    // These eight bytes open every PNG file. They contain both "\r\n" and a lone "\n", so a
    // picture written or read in text mode on Windows would not match.
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::filesystem::remove_all(png.parent_path());
}

// "-" is standard output, as for the journal: the picture goes there and the report to standard error.
TEST(SandboxProgram, WritesThePictureToStandardOutputForADash) {
    if (!sandbox::BuildRendersFrames()) {
        GTEST_SKIP() << "this build refuses --settings-png: SavesTheSettingsPageAsAPicture";
    }
    // The empty string runs the plain report, the other one the JSON report.
    for (const char* format : {"", " --json"}) {
        SCOPED_TRACE(format);
        const ProgramRun run = RunSandbox(std::string("--grants 5 --settings-png -") + format);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_GT(run.out.size(), 1000u);
        EXPECT_EQ(run.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
        if (*format != '\0') {
            // The parser accepts nothing but one JSON value, so this also shows that no other
            // message was mixed into the report on standard error.
            EXPECT_EQ(nlohmann::json::parse(run.err).at("load"), "Verified") << run.err;
        } else {
            EXPECT_THAT(run.err, HasSubstr("Load: Verified\n"));
        }
        // A dash taken for a file name would have left a file called "-" in the current folder.
        EXPECT_FALSE(std::filesystem::exists("-"));
    }
    EXPECT_THAT(RunSandbox("--grants 0 --settings-png -").err,
                HasSubstr("Settings page: a PNG on standard output\n"));
}

// The picture is written beside its place and moved there only once the report is out: a run whose
// report cannot be written leaves a file already there as it was, and nothing beside it.
TEST(SandboxProgram, AFailedReportLeavesAnExistingPictureAsItWas) {
    const char* full = testing_support::FullDevice();
    if (full == nullptr || !sandbox::BuildRendersFrames()) {
        GTEST_SKIP() << "this system has no device that is always full, or this build no pictures";
    }
    const auto dir = TestFolder("files");
    const auto png = dir / "page.png";
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the program starts.
    std::ofstream(png, std::ios::binary) << "the picture of an earlier run";
    // Standard output is the full device here, so it is the report that fails, while the picture's
    // own folder has room.
    const ProgramRun run = RunSandbox("--grants 5 --settings-png \"" + png.string() + "\"", full);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(ReadFile(png), "the picture of an earlier run");
    // Counts the folder's entries: one means page.png alone, with no half-finished picture left
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(dir);
}

TEST(SandboxProgram, SaysWhenItsBuildHasNoWindow) {
    // Skipped not only because the message would differ: in a build that has the window, the
    // program would open it and play until someone closed it.
    if (sandbox::BuildRendersFrames()) {
        GTEST_SKIP() << "this build has the window: window_linux_test";
    }
    const ProgramRun run = RunSandbox("--window");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, StartsWith("brawlmix-sandbox: --window: the window is not available in this build"));
}

constexpr const char* NoWindow = "--window: the window is not available in this build";

// One command line to be refused. The message is only a part of the expected text, so a row can
// leave out whatever varies. Rows that omit the last field get null, meaning one message for every
// build.
struct BadInput {
    const char* name;
    const char* arguments;
    const char* message;
    // What a build without the window says instead; null when it says the same.
    const char* withoutWindow = nullptr;
    // GoogleTest finds this by argument-dependent lookup and prints the command line for a failing
    // case; without it the struct would be shown as raw bytes.
    friend void PrintTo(const BadInput& input, std::ostream* out) { *out << input.arguments; }
};

class SandboxProgramRefuses : public ::testing::TestWithParam<BadInput> {};

TEST_P(SandboxProgramRefuses, WithStatusTwoAndAMessage) {
    const BadInput& input = GetParam();
    const ProgramRun run = RunSandbox(input.arguments);
    EXPECT_EQ(run.status, 2);
    // A refused command line prints nothing on standard output, so a script reading the report
    // cannot mistake the message for one.
    EXPECT_EQ(run.out, "");
    // The alternative text is used only when the row has one and the build has no renderer;
    // otherwise the usual message is expected.
    EXPECT_THAT(run.err, HasSubstr(input.withoutWindow == nullptr || sandbox::BuildRendersFrames()
                                       ? input.message
                                       : input.withoutWindow));
}

// Several rows sit just past a limit: 10000001 grants, and seed 4294967296, which is 2 to the
// 32nd. Two look alike but differ: "-1" is taken as a value and refused as a number, whereas "-h"
// is an option, so --grants has no value. The path macros are joined to the neighbouring text by
// the compiler, so they must be string literals. Rows that need --window carry a second message,
// because a build without it refuses the window first.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SandboxProgramRefuses,
    ::testing::Values(
        BadInput{"UnknownItem", "--blue BallFreeze,Hammer",
                 "--blue: unknown item \"Hammer\"; give all, none or items by either name, in any case: "
                 "Haymaker (BallSpring), The Boot (CarSpring),"},
        BadInput{"TrailingComma", "--orange Tornado,", "--orange: an empty item name in \"Tornado,\""},
        BadInput{"EmptyItem", "--blue BallFreeze,,Tornado", "an empty item name in \"BallFreeze,,Tornado\""},
        BadInput{"EmptyList", "--blue \"\"", "--blue: the list is empty"},
        BadInput{
            "AllInAList", "--blue all,Freezer",
            "--blue: all stands alone, not in a list with items: \"all,Freezer\"; give all, none or a list "
            "of items"},
        BadInput{"NoneInAList", "--orange \"Tornado, None\"", "--orange: none stands alone"},
        BadInput{"HelpWithAValue", "--help=x", "brawlmix-sandbox: --help takes no value"},
        BadInput{"TooManyGrants", "--grants 10000001", "--grants takes a whole number from 0 to 10000000"},
        BadInput{"NegativeGrants", "--grants -1", "--grants takes a whole number"},
        BadInput{"GrantsNotANumber", "--grants many", "--grants takes a whole number"},
        BadInput{"SeedOutOfRange", "--seed 4294967296", "--seed takes a whole number from 0 to 4294967295"},
        BadInput{"UnknownGameBuild", "--game unsupported",
                 "unknown build \"unsupported\"; the builds are supported, other-build,"},
        BadInput{"MissingValue", "--blue", "--blue needs a value"},
        BadInput{"PictureSwallowsAnOption", "--settings-png --json", "--settings-png needs a value"},
        BadInput{"ModuleSwallowsAnOption", "--module --json", "--module needs a value"},
        BadInput{"ValueIsAnOption", "--grants -h", "--grants needs a value"},
        BadInput{"RepeatedOption", "--blue Tornado --grants 5 --blue BallFreeze",
                 "--blue is given more than once"},
        BadInput{"RepeatedSwitch", "--json --json", "--json is given more than once"},
        BadInput{"SwitchWithValue", "--json=yes", "--json takes no value"},
        BadInput{"UnknownOption", "--fast", "unknown option \"--fast\"; see --help"},
        BadInput{"OptionInAnotherCase", "--Blue Tornado", "unknown option \"--Blue\""},
        BadInput{"StrayArgument", "Tornado", "unexpected argument \"Tornado\""},
        BadInput{"EmptyModulePath", "--module \"\"", "--module: the path is empty"},
        BadInput{"EmptyModulePathAfterEquals", "--module=", "--module: the path is empty"},
        // Not on the library path: a name without a folder is a file in the current folder.
        BadInput{"ModuleNotInTheLibraryPath", "--module no-such-module", "no-such-module"},
        BadInput{"LibraryWithoutExports", "--module \"" BRAWLMIX_PLUGINSDK_PATH "\"",
                 "not a plugin of this host"},
        BadInput{"ProgramAsModule", "--module \"" BRAWLMIX_SANDBOX_PATH "\"", "--module: "},
        BadInput{"WindowWithGrants", "--window --grants 5", "--window plays until it is closed", NoWindow},
        BadInput{"WindowWithJson", "--json --window", "--window plays until it is closed", NoWindow},
        BadInput{"JournalWithoutWindow", "--journal out.txt", "--journal goes with --window"},
        BadInput{"WindowWithItsPicture", "--window --window-png w.png", "--window plays until it is closed",
                 NoWindow},
        BadInput{"WindowPictureToStandardOutput", "--window-png -",
                 "--window-png takes a file; only --settings-png writes to standard output",
                 "--window-png: the window is not available in this build"},
        BadInput{"JournalInAMissingFolder", "--window --journal no-such-folder/journal.txt",
                 "--journal \"no-such-folder/journal.txt\": No such file or directory", NoWindow}),
    testing_support::CaseName());

TEST(SandboxProgram, LooksForAModuleWithoutAFolderInTheCurrentFolderOnly) {
    // The system's own search would find a library of this name, so a failure to load shows that
    // the search was not used.
    const ProgramRun run = RunSandbox(std::string("--module ") + testing_support::SystemLibraryName());
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("cannot load"));
}

TEST(SandboxProgram, RefusesAFileThatIsNoModule) {
    const auto text = TestFolder("files") / "notes.txt";
    std::ofstream(text) << "not a module\n";
    const ProgramRun run = RunSandbox("--module \"" + text.string() + "\"");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The text stops after the colon because the reason that follows comes from the system and
    // differs between platforms.
    EXPECT_THAT(run.err, HasSubstr("cannot load " + text.string() + ": "));
    std::filesystem::remove_all(text.parent_path());
}

TEST(SandboxProgram, RefusesAPicturePathItCannotWriteBeforeTheMatch) {
    const auto dir = TestFolder("files");
    // A path that cannot be written and the reason the program should give for it.
    struct Place {
        std::string path;
        const char* reason;
    };
    // A match of ten million grants would take a while: the refusal comes first.
    for (const Place& place : {Place{dir.string(), "Is a directory"},
                               Place{(dir / "missing" / "page.png").string(), "No such file or directory"},
                               Place{"", "the path is empty"}}) {
        SCOPED_TRACE(place.path);
        // The quotes keep the empty path as an argument of its own; without them the option would
        // have no value and a different message would appear.
        const ProgramRun run = RunSandbox("--grants 10000000 --settings-png \"" + place.path + "\"");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // A build without a renderer gives all three paths the same refusal, since it turns down
        // the option itself.
        EXPECT_THAT(run.err,
                    HasSubstr(sandbox::BuildRendersFrames() ? place.reason : "pictures are not available"));
    }
    // The program must not create the missing folder in order to make the path writable.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

// Written beside one place and moved there in turn, one of the two pictures would be lost.
TEST(SandboxProgram, RefusesBothPicturesToOneFile) {
    const auto dir = TestFolder("files");
    // One name absolute, the other relative to the current folder.
    const ProgramRun run = RunSandbox("--grants 10000000 --settings-png \"" + (dir / "page.png").string() +
                                      "\" --window-png \"" +
                                      (std::filesystem::relative(dir) / "." / "page.png").string() + "\"");
    // Compared as text the two names differ, also by the extra "." step, so only a comparison of
    // the resolved paths can find the clash.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err,
                HasSubstr(sandbox::BuildRendersFrames() ? "--settings-png and --window-png name the same file"
                                                        : "pictures are not available"));
    // The refusal comes before either picture is written.
    EXPECT_FALSE(std::filesystem::exists(dir / "page.png"));
    std::filesystem::remove_all(dir);
}

// The check that an output file can be written opens it without changing it: a run that then stops
// before writing leaves a file that was already there as it was.
TEST(SandboxProgram, ARunThatStopsBeforeWritingLeavesAnExistingFileAsItWas) {
    const auto dir = TestFolder("files");
    const auto notModule = dir / "notes.txt";
    std::ofstream(notModule) << "not a module\n";
    const std::string earlier = "an earlier file's bytes\n";
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string arguments;
    };
    // Each argument text ends with the option that takes the file, because the path is appended
    // right after it. A build without a renderer refuses both lines for that reason instead, also
    // with status 2, so the test holds there too.
    const Case cases[] = {
        {"a picture, with a module that is none", dir / "page.png", "--grants 10 --settings-png"},
        {"a journal, with a module that is none", dir / "journal.txt", "--window --journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(c.file, std::ios::binary) << earlier;
        const ProgramRun run =
            RunSandbox(c.arguments + " \"" + c.file.string() + "\" --module \"" + notModule.string() + "\"");
        EXPECT_EQ(run.status, 2) << run.err;
        // Opening the file for the check with truncation would leave it empty here.
        EXPECT_EQ(ReadFile(c.file), earlier);
    }
    std::filesystem::remove_all(dir);
}

TEST(SandboxProgram, ReportsAFailedWrite) {
    const char* full = testing_support::FullDevice();
    if (full == nullptr) {
        GTEST_SKIP() << "this system has no device that is always full";
    }
    // The command line is valid and the match runs; only the output fails. That is why the status
    // is 1 and not the 2 of a refused command line.
    const ProgramRun report = RunSandbox("--grants 10", full);
    EXPECT_EQ(report.status, 1);
    EXPECT_THAT(report.err, HasSubstr("cannot write to standard output: No space left on device"));
    if (sandbox::BuildRendersFrames()) {
        // Now standard output works and the picture's file is the full device. The empty report
        // shows that a picture that cannot be written stops the run before anything is printed.
        const ProgramRun picture = RunSandbox("--grants 10 --settings-png " + std::string(full));
        EXPECT_EQ(picture.status, 1);
        EXPECT_EQ(picture.out, "");
        EXPECT_THAT(picture.err, HasSubstr("cannot write /dev/full: No space left on device"));
    }
}

}  // namespace
