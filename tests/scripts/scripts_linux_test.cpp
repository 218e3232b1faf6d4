// The quick-start scripts as a newcomer runs them, in a copy of the source tree whose build tools are
// stand-ins: each records how it was called (its arguments and the build's job bound), CTest writes
// the results it is given, and the fuzz targets report a few executions. What the scripts decide,
// refuse and print is theirs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_name.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// What CTest writes for two tests that pass and one that GoogleTest skipped.
constexpr const char* PassedAndSkipped = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="3" failures="0" disabled="0" skipped="1" hostname="" time="2">
	<testcase name="Catalogue.HasElevenItems" classname="Catalogue.HasElevenItems" time="0.1" status="run">
		<system-out>[ RUN      ] Catalogue.HasElevenItems
[       OK ] Catalogue.HasElevenItems (0 ms)
</system-out>
	</testcase>
	<testcase name="Names/Table.Reads/&quot;None&quot;" classname="Names/Table.Reads/&quot;None&quot;" time="0.1" status="run">
		<system-out>[ RUN      ] Names/Table.Reads/"None"
</system-out>
	</testcase>
	<testcase name="Window.Opens" classname="Window.Opens" time="0.0" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>[ RUN      ] Window.Opens
/src/tests/window_test.cpp:12: Skipped
this build has no window &amp; no &lt;SDL2&gt;
[  SKIPPED ] Window.Opens (0 ms)
</system-out>
	</testcase>
</testsuite>
)xml";

// One test that passes and one that fails.
constexpr const char* PassedAndFailed = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="2" failures="1" disabled="0" skipped="0" hostname="" time="2">
	<testcase name="Catalogue.HasElevenItems" classname="Catalogue.HasElevenItems" time="0.1" status="run">
		<system-out>[       OK ] Catalogue.HasElevenItems (0 ms)
</system-out>
	</testcase>
	<testcase name="Grant.LeavesOnlyTheDrawnItem" classname="Grant.LeavesOnlyTheDrawnItem" time="0.1" status="fail">
		<failure message="Failed"/>
		<system-out>[  FAILED  ] Grant.LeavesOnlyTheDrawnItem (0 ms)
</system-out>
	</testcase>
</testsuite>
)xml";

struct ScriptRun {
    int status;
    std::string output;
    // The stand-ins' calls, one line each: "cmake ...", "ctest ...", "install-deps", "wine-run ...".
    std::vector<std::string> calls;
};

void WriteFile(const fs::path& path, const std::string& text, bool executable = false) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }
}

// A missing file reads as an empty string. run depends on this, because no "calls" file exists
// when a script stops before calling a tool.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        root_ =
            fs::temp_directory_path() / ("brawlmix-scripts-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(root_);
        for (const char* script : {"scripts/test", "scripts/fuzz", "scripts/sandbox", "scripts/pictures",
                                   "scripts/bench-table", "scripts/settings.sh"}) {
            fs::create_directories((root_ / script).parent_path());
            fs::copy_file(fs::path(BRAWLMIX_SOURCE_DIR) / script, root_ / script);
        }
        const std::string record =
            "echo \"$(basename \"$0\") $* CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL-}\" "
            ">>\"$CALLS\"\n";
        WriteFile(root_ / "scripts/install-deps", "#!/bin/sh\n" + record, true);
        WriteFile(root_ / "cmake/wine-run", "#!/bin/sh\n" + record, true);
        // A build shows its progress, and fails with an error where build-fails exists; cmake also notes
        // where it was told Microsoft's STL is (a line "stl ARGUMENTS FOLDER").
        WriteFile(
            root_ / "tools/cmake",
            "#!/bin/sh\n" + record +
                "[ -z \"${BRAWLMIX_MSVC_STL_DIR-}\" ] || echo \"stl $* $BRAWLMIX_MSVC_STL_DIR\" "
                ">>\"$CALLS\"\n"
                "case \" $* \" in *\" --build \"*)\n"
                "    echo '[1/1] Linking the stand-in'\n"
                "    [ ! -e \"$TREE/build-fails\" ] || { echo 'stand-in.cpp:1: error: broken'; exit 1; } ;;\n"
                "esac\n",
            true);
        WriteFile(root_ / "build/default/sandbox/brawlmix-sandbox", "#!/bin/sh\n" + record, true);
        WriteFile(root_ / "tools/nproc", "#!/bin/sh\necho 6\n", true);
        // Writes the suite's results (results-PRESET.xml), and fails the run where fails-PRESET exists.
        WriteFile(root_ / "tools/ctest",
                  "#!/bin/sh\n" + record +
                      "while [ $# -gt 0 ]; do\n"
                      "    case $1 in --preset) preset=$2 ;; --output-junit) junit=$2 ;; esac\n"
                      "    shift\n"
                      "done\n"
                      "cp \"$TREE/results-$preset.xml\" \"$junit\"\n"
                      "[ ! -e \"$TREE/fails-$preset\" ] || exit 8\n",
                  true);
        for (const char* target : {"scanner_fuzz", "names_fuzz", "shape_fuzz"}) {
            WriteFile(root_ / "build/fuzz/fuzz" / target,
                      "#!/bin/sh\necho 'stat::number_of_executed_units: 1234'\n", true);
        }
        for (const char* preset : {"default", "asan", "tsan", "no-avx2", "msvc-wine"}) {
            results(preset, PassedAndSkipped);
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    void results(const std::string& preset, const char* junit, bool fails = false) {
        WriteFile(root_ / ("results-" + preset + ".xml"), junit);
        if (fails) {
            WriteFile(root_ / ("fails-" + preset), "");
        }
    }

    // Runs `command` in the tree with only `environment` ("NAME=value" words) beside the tools.
    ScriptRun run(const std::string& command, const std::string& environment = "") {
        const std::string line = "cd '" + root_.string() + "' && env -i PATH='" + (root_ / "tools").string() +
                                 ":/usr/bin:/bin' CALLS=calls TREE='" + root_.string() + "' " + stl_ + " " +
                                 environment + " " + command + " >output 2>&1";
        const int status = std::system(line.c_str());
        ScriptRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(root_ / "output"), {}};
        std::istringstream calls(ReadFile(root_ / "calls"));
        for (std::string call; std::getline(calls, call);) {
            result.calls.push_back(call);
        }
        return result;
    }

    fs::path root_;
    // Where the runs are told Microsoft's STL is, for the suite msvc.
    std::string stl_ = "BRAWLMIX_MSVC_STL_DIR=/opt/microsoft-stl";
};

// The calls of one tool.
std::vector<std::string> CallsOf(const ScriptRun& run, const std::string& tool) {
    std::vector<std::string> calls;
    for (const auto& call : run.calls) {
        // rfind with position 0 tests for a prefix, and the added space keeps a tool from matching
        // another whose name merely starts the same way.
        if (call.rfind(tool + " ", 0) == 0) {
            calls.push_back(call);
        }
    }
    return calls;
}

TEST_F(Scripts, TestEndsWithALinePerSuiteEachSkipWithItsReasonAndTheTotals) {
    const ScriptRun result = run("scripts/test", "BRAWLMIX_FUZZ_SECONDS=3");
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string skip = "  skipped: Window.Opens: this build has no window & no <SDL2>\n";
    EXPECT_THAT(result.output, EndsWith("\nscripts/test, 6 jobs at a time:\n"
                                        "default: 2 passed, 0 failed, 1 skipped\n" +
                                        skip + "asan: 2 passed, 0 failed, 1 skipped\n" + skip +
                                        "tsan: 2 passed, 0 failed, 1 skipped\n" + skip +
                                        "no-avx2: 2 passed, 0 failed, 1 skipped\n" + skip +
                                        "fuzz: 3 passed, 0 failed, 0 skipped\n"
                                        "msvc: 2 passed, 0 failed, 1 skipped\n" +
                                        skip + "13 passed, 0 failed, 5 skipped\n"));
    EXPECT_THAT(result.output, HasSubstr("scanner_fuzz: 1234 executions in 3 s, no crash"));
    // The emulated CPU's tests are the default build's programs under their own test preset.
    const auto cmake = CallsOf(result, "cmake");
    const auto at = std::find_if(cmake.begin(), cmake.end(), [](const std::string& call) {
        return call.rfind("cmake --build --preset no-avx2 ", 0) == 0;
    });
    ASSERT_NE(at, cmake.end());
    ASSERT_NE(at, cmake.begin());
    EXPECT_THAT(*(at - 1), ::testing::StartsWith("cmake --preset default "));
    EXPECT_THAT(CallsOf(result, "ctest"), ::testing::Contains(HasSubstr("ctest --preset no-avx2 ")));
    // The Wine server runs around the Windows build's tests only, in that build's prefix.
    const auto wine = CallsOf(result, "wine-run");
    ASSERT_EQ(wine.size(), 2u);
    EXPECT_THAT(wine[0], HasSubstr("build/msvc-wine/wine --start"));
    EXPECT_THAT(wine[1], HasSubstr("build/msvc-wine/wine --stop"));
    // The msvc suite's preset is configured with the STL it was given.
    EXPECT_THAT(CallsOf(result, "stl"), Contains(HasSubstr("--preset msvc-wine /opt/microsoft-stl")));
}

// Microsoft's STL is not in the repository: without it (and without the shared folder beside the
// checkout) the suite msvc is one line saying why and where to get it, and the run still passes.
TEST_F(Scripts, TestSaysWhyItSkipsTheMsvcSuiteWithoutMicrosoftsStl) {
    stl_ = "";
    const ScriptRun result = run("scripts/test", "BRAWLMIX_FUZZ_SECONDS=3");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(result.output,
                HasSubstr("\nmsvc: skipped: no Microsoft STL; set BRAWLMIX_MSVC_STL_DIR to a folder of "
                          "https://github.com/microsoft/STL at commit cf1313c (README, Windows builds)\n"
                          "11 passed, 0 failed, 4 skipped\n"));
    for (const auto& call : result.calls) {
        EXPECT_THAT(call, Not(HasSubstr("msvc-wine")));
    }
}

TEST_F(Scripts, TestGoesOnAfterAFailedSuiteAndEndsWithStatusOne) {
    results("asan", PassedAndFailed, true);
    const ScriptRun result = run("scripts/test", "BRAWLMIX_FUZZ_SECONDS=3");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_THAT(result.output, HasSubstr("\nasan: 1 passed, 1 failed, 0 skipped\n"
                                         "  failed: Grant.LeavesOnlyTheDrawnItem\n"
                                         "tsan: 2 passed"));
    EXPECT_THAT(result.output, EndsWith("\n12 passed, 1 failed, 4 skipped\n"));
    EXPECT_EQ(CallsOf(result, "ctest").size(), 5u);
}

// BRAWLMIX_JOBS bounds both the builds and CTest; CMake's own variable does when it is not set.
TEST_F(Scripts, TestRunsAsManyJobsAtOnceAsItIsTold) {
    struct Bound {
        const char* environment;
        const char* jobs;
    };
    for (const Bound& bound : {Bound{"BRAWLMIX_JOBS=3", "3"}, Bound{"CMAKE_BUILD_PARALLEL_LEVEL=2", "2"},
                               Bound{"BRAWLMIX_JOBS=05 CMAKE_BUILD_PARALLEL_LEVEL=2", "5"}, Bound{"", "6"}}) {
        SCOPED_TRACE(bound.environment);
        fs::remove(root_ / "calls");
        const ScriptRun result =
            run("scripts/test", std::string("BRAWLMIX_FUZZ_SECONDS=1 ") + bound.environment);
        ASSERT_EQ(result.status, 0) << result.output;
        const auto ctest = CallsOf(result, "ctest");
        ASSERT_EQ(ctest.size(), 5u);
        for (const auto& call : ctest) {
            EXPECT_THAT(call, HasSubstr(std::string("--parallel ") + bound.jobs + " "));
        }
        for (const auto& call : CallsOf(result, "cmake")) {
            EXPECT_THAT(call, EndsWith(std::string(" CMAKE_BUILD_PARALLEL_LEVEL=") + bound.jobs));
        }
        EXPECT_THAT(result.output,
                    HasSubstr(std::string("scripts/test, ") + bound.jobs + " jobs at a time:\n"));
    }
}

// scripts/sandbox says on standard error that it builds before the silence of a first build; the
// build's progress shows on a terminal only, its whole output when it fails; the options go to the
// program alone, which checks them.
TEST_F(Scripts, SandboxSaysItBuildsAndShowsTheBuildWhereAPersonWatchesOrItFails) {
    const std::string building =
        "scripts/sandbox: building the module and the sandbox (a first build takes about a minute, later "
        "ones seconds)";
    struct Case {
        const char* what;
        std::string command;
        bool fails;
        bool showsTheBuild;
    };
    // script(1) runs the command on a terminal of its own.
    for (const Case& c :
         {Case{"quiet", "scripts/sandbox --blue Tornado --fast", false, false},
          Case{"on a terminal", "script -qec 'scripts/sandbox --blue Tornado --fast' /dev/null", false, true},
          Case{"failing", "scripts/sandbox --blue Tornado --fast", true, true}}) {
        SCOPED_TRACE(c.what);
        fs::remove(root_ / "calls");
        if (c.fails) {
            WriteFile(root_ / "build-fails", "");
        }
        const ScriptRun result = run(c.command);
        EXPECT_EQ(result.status, c.fails ? 1 : 0) << result.output;
        EXPECT_THAT(result.output, HasSubstr(building));
        EXPECT_EQ(result.output.find("[1/1] Linking the stand-in") != std::string::npos, c.showsTheBuild)
            << result.output;
        const auto program = CallsOf(result, "brawlmix-sandbox");
        if (c.fails) {
            EXPECT_THAT(result.output, HasSubstr("stand-in.cpp:1: error: broken"));
            EXPECT_THAT(result.output, HasSubstr("scripts/sandbox: the build failed (its output is above)"));
            EXPECT_TRUE(program.empty());
        } else {
            ASSERT_EQ(program.size(), 1u);
            EXPECT_THAT(program[0], HasSubstr("brawlmix-sandbox --blue Tornado --fast "));
        }
    }
}

// scripts/bench-table builds as the other scripts do: a failed build shows its output and runs nothing.
TEST_F(Scripts, BenchTableShowsAFailedBuildAndRunsNothing) {
    WriteFile(root_ / "build-fails", "");
    const ScriptRun result = run("scripts/bench-table --out table.md");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_THAT(result.output, HasSubstr("stand-in.cpp:1: error: broken"));
    EXPECT_THAT(result.output, HasSubstr("scripts/bench-table: the build failed (its output is above)"));
    EXPECT_FALSE(fs::exists(root_ / "table.md"));
}

struct Refusal {
    const char* name;
    const char* command;
    const char* environment;
    const char* message;
    // GoogleTest finds this function by argument-dependent lookup and uses it to print the
    // parameter, so a failure shows the command line instead of raw bytes.
    friend void PrintTo(const Refusal& refusal, std::ostream* out) {
        *out << refusal.environment << " " << refusal.command;
    }
};

class ScriptsRefuse : public Scripts, public ::testing::WithParamInterface<Refusal> {};

// Before anything is installed or built, with status 2 and a message naming the setting.
TEST_P(ScriptsRefuse, BadSettingsAtOnce) {
    const ScriptRun result = run(GetParam().command, GetParam().environment);
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.output, HasSubstr(GetParam().message));
    EXPECT_EQ(result.calls, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ScriptsRefuse,
    ::testing::Values(
        Refusal{"EmptyFuzzSeconds", "scripts/test", "BRAWLMIX_FUZZ_SECONDS=",
                "scripts/test: BRAWLMIX_FUZZ_SECONDS must be a whole number of seconds from 1 to 999999999, "
                "not \"\""},
        Refusal{"NoFuzzSeconds", "scripts/test", "BRAWLMIX_FUZZ_SECONDS=0", "BRAWLMIX_FUZZ_SECONDS must be"},
        Refusal{"FuzzEmptySeconds", "scripts/fuzz", "BRAWLMIX_FUZZ_SECONDS=",
                "scripts/fuzz: BRAWLMIX_FUZZ_SECONDS must be a whole number of seconds from 1 to 999999999, "
                "not \"\""},
        Refusal{"FuzzFractionOfASecond", "scripts/fuzz", "BRAWLMIX_FUZZ_SECONDS=1.5", "not \"1.5\""},
        Refusal{"FuzzUnknownTarget", "scripts/fuzz names scanner_fuzz", "",
                "scripts/fuzz: unknown target \"names\"; the targets are scanner_fuzz names_fuzz"},
        Refusal{"NoJobs", "scripts/test", "BRAWLMIX_JOBS=0",
                "scripts/test: BRAWLMIX_JOBS must be a whole number of jobs from 1 to 9999, not \"0\""},
        Refusal{"EmptyJobs", "scripts/test", "BRAWLMIX_JOBS=", "BRAWLMIX_JOBS must be a whole number"},
        Refusal{"CMakesJobsInWords", "scripts/test", "CMAKE_BUILD_PARALLEL_LEVEL=four",
                "scripts/test: CMAKE_BUILD_PARALLEL_LEVEL must be a whole number of jobs from 1 to 9999, not "
                "\"four\""},
        Refusal{"SandboxJobs", "scripts/sandbox --grants 5", "BRAWLMIX_JOBS=-2",
                "scripts/sandbox: BRAWLMIX_JOBS must be a whole number"},
        Refusal{"FuzzJobs", "scripts/fuzz", "BRAWLMIX_JOBS=2x", "scripts/fuzz: BRAWLMIX_JOBS must be"},
        Refusal{"PicturesTwoFolders", "scripts/pictures docs more", "",
                "scripts/pictures: unexpected argument \"more\"; usage: scripts/pictures [FOLDER]"},
        Refusal{"PicturesMissingFolder", "scripts/pictures no-such-folder", "",
                "scripts/pictures: no folder \"no-such-folder\" to draw the pictures in"},
        Refusal{"PicturesUnknownOption", "scripts/pictures --fast", "",
                "scripts/pictures: unknown option \"--fast\""},
        Refusal{"PicturesJobs", "scripts/pictures", "BRAWLMIX_JOBS=none",
                "scripts/pictures: BRAWLMIX_JOBS must be"},
        Refusal{"TestArgument", "scripts/test default", "",
                "scripts/test: unexpected argument \"default\"; see --help"}),
    testing_support::CaseName());

}  // namespace
