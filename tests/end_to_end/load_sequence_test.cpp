// Loading the real module into the stand-in host, over each kind of game build.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "game/memory.hpp"
#include "sandbox/pluginsdk/module_loader.hpp"
#include "tests/end_to_end/match_fixture.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/platform.hpp"

namespace {

using game::TableStatus;
using sandbox::GameBuild;
using sandbox::Request;
using testing_support::MatchIn;

// Loads the built module into a simulated host and checks what a load leaves behind: console
// lines, the hook, the registered variables, the order of requests and the random generator. A
// table of game builds drives the first suite, where the result of the table search decides how
// far a load gets: a missing table leaves no variables and no hook, a mismatch leaves variables
// without the hook, and verified tables give both. The later tests pin the request order and
// follow unload and reload. The last one opens the module by hand to check the order of
// destruction while it closes.
constexpr const char* ErrorLine = "(onLoad) Error: RLSDK classes are wrong, please contact Quentor";

// One game build and everything a load over it must produce. The console lines are compared
// exactly, while searchLine is matched as a regex because its offsets vary. A null searchLine
// means that no such line may appear, since an extra one would break the exact comparison.
struct LoadCase {
    const char* name;
    // Listed by CTest under its name, not as a dump of its bytes.
    friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
    GameBuild build;
    std::vector<std::string> console;
    TableStatus outcome;
    std::size_t variables;
    bool tablesVerified;
    // A pattern did not match: a last line, after those above, that says what the search by shape
    // found.
    const char* searchLine = nullptr;
};

// "0x" and the offset from this program's image base, in upper-case hex.
std::string OffsetText(std::uintptr_t header) {
    std::ostringstream text;
    text << "0x" << std::uppercase << std::hex << header - testing_support::ExecutableImageBase();
    return text.str();
}

// The line with the offsets of the world's headers in place of {objects} and {names}.
std::string WithOffsets(std::string line, const sandbox::World& world) {
    for (const auto& [mark, header] :
         {std::pair<std::string, std::uintptr_t>{"{objects}", world.objectHeaderAddress()},
          std::pair<std::string, std::uintptr_t>{"{names}", world.nameHeaderAddress()}}) {
        if (const std::size_t at = line.find(mark); at != std::string::npos) {
            line.replace(at, mark.size(), OffsetText(header));
        }
    }
    return line;
}

// The load's line after a search by shape, with each header's offset from the image base where it
// says {objects} and {names}.
constexpr const char* GrownLine =
    "\\(onLoad\\) Tables: "
    "objects by shape \\(count 200000, capacity 260945, offset {objects}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 03 00 51 FB 03 00\\); "
    "names by shape \\(count 150000, capacity 193338, offset {names}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 02 00 3A F3 02 00\\)";
constexpr const char* PatchedLine =
    "\\(onLoad\\) Tables: "
    "objects by shape \\(count 170000, capacity 233000, offset {objects}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 02 00 28 8E 03 00\\); "
    "names by shape \\(count 110000, capacity 151000, offset {names}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 01 00 D8 4D 02 00\\)";
constexpr const char* OtherBuildLine =
    "\\(onLoad\\) Tables: "
    "objects by shape \\(count 135168, capacity 196000, offset {objects}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 02 00 A0 FD 02 00\\); "
    "names by shape \\(count 69632, capacity 146000, offset {names}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 01 00 50 3A 02 00\\)";
constexpr const char* NoNameTableLine =
    "\\(onLoad\\) Tables: "
    "objects by pattern \\(count 135168, capacity 189766, offset {objects}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 02 00 46 E5 02 00\\); "
    "names not found \\(0 passed the checks\\)";
constexpr const char* NoObjectTableLine =
    "\\(onLoad\\) Tables: objects not found \\(0 passed the checks\\); "
    "names by pattern \\(count 69632, capacity 140597, offset {names}, "
    "pattern 00 00 00 00 00 00 00 00 00 00 01 00 35 25 02 00\\)";
// Two name tables pass the checks and the load picks neither. The object check depends on having
// exactly one name table, so the objects are reported as not checked, unlike the zero candidates
// of NoObjectTableLine.
constexpr const char* AmbiguousLine =
    "\\(onLoad\\) Tables: objects not found \\(not checked without one name table\\); "
    "names not found \\(2 passed the checks\\)";

class LoadOutcomes : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadOutcomes, LogRegisterAndHookAsTheTablesAllow) {
    const LoadCase& expected = GetParam();
    sandbox::Match match(MatchIn(expected.build));
    ASSERT_TRUE(match.load());

    std::vector<std::string> console = match.loadConsole();
    if (expected.searchLine != nullptr && !console.empty()) {
        EXPECT_THAT(console.back(), ::testing::MatchesRegex(WithOffsets(expected.searchLine, match.world())));
        console.pop_back();
    }
    EXPECT_EQ(console, expected.console);
    EXPECT_EQ(match.loadOutcome(), expected.outcome);
    EXPECT_EQ(match.host().hookCount(sandbox::GiveItemEvent),
              expected.outcome == TableStatus::Verified ? 1u : 0u);
    EXPECT_EQ(match.host().variableNames().size(), expected.variables);
    EXPECT_EQ(match.plugin()->tablesVerified, expected.tablesVerified);
    // The generator comes first, whatever the tables say.
    EXPECT_NE(match.plugin()->randomGenerator, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, LoadOutcomes,
    ::testing::Values(
        LoadCase{"Supported", GameBuild::Supported, {}, TableStatus::Verified, 22, true},
        LoadCase{"NoNameTable",
                 GameBuild::NoNameTable,
                 {ErrorLine, "0, 1"},
                 TableStatus::NotFound,
                 0,
                 false,
                 NoNameTableLine},
        LoadCase{"NoObjectTable",
                 GameBuild::NoObjectTable,
                 {ErrorLine, "1, 0"},
                 TableStatus::NotFound,
                 0,
                 false,
                 NoObjectTableLine},
        LoadCase{"OtherBuild", GameBuild::OtherBuild, {}, TableStatus::Verified, 22, true, OtherBuildLine},
        LoadCase{"Grown", GameBuild::Grown, {}, TableStatus::Verified, 22, true, GrownLine},
        LoadCase{"Patched", GameBuild::Patched, {}, TableStatus::Verified, 22, true, PatchedLine},
        LoadCase{"PatchedLayout", GameBuild::PatchedLayout, {}, TableStatus::Verified, 22, true, PatchedLine},
        LoadCase{"Decoys", GameBuild::Decoys, {}, TableStatus::Verified, 22, true, PatchedLine},
        LoadCase{"Ambiguous",
                 GameBuild::Ambiguous,
                 {ErrorLine, "1, 1"},
                 TableStatus::NotFound,
                 0,
                 false,
                 AmbiguousLine},
        LoadCase{
            "WrongFirstObject", GameBuild::WrongFirstObject, {ErrorLine}, TableStatus::Mismatch, 22, false},
        LoadCase{"WrongFirstName", GameBuild::WrongFirstName, {ErrorLine}, TableStatus::Mismatch, 22, false}),
    testing_support::CaseName());

// Room in this program's image for headers the test writes, which the load's search by shape reads.
alignas(16) game::GameArray HeadersInTheImage[3];

// The live header of a table that the world's image lacks, and below or above it a stale copy with a
// smaller count that fails the checks: the load takes the live one and its line names that header.
TEST(LoadSequence, AStaleCopyOfAHeaderDoesNotHideTheLiveOne) {
    constexpr const char* ObjectsByPattern =
        "objects by pattern (count 135168, capacity 189766, offset {objects}, "
        "pattern 00 00 00 00 00 00 00 00 00 00 02 00 46 E5 02 00)";
    constexpr const char* ObjectsByShape =
        "objects by shape (count 135168, capacity 200000, offset {live}, "
        "pattern 00 00 00 00 00 00 00 00 00 00 02 00 40 0D 03 00)";
    constexpr const char* NamesByPattern =
        "names by pattern (count 69632, capacity 140597, offset {names}, "
        "pattern 00 00 00 00 00 00 00 00 00 00 01 00 35 25 02 00)";
    constexpr const char* NamesByShape =
        "names by shape (count 69632, capacity 150000, offset {live}, "
        "pattern 00 00 00 00 00 00 00 00 00 00 01 00 F0 49 02 00)";
    for (const bool ofObjects : {true, false}) {
        for (const bool staleBelow : {true, false}) {
            SCOPED_TRACE(std::string(ofObjects ? "objects" : "names") + (staleBelow ? ", below" : ", above"));
            sandbox::Match match(MatchIn(ofObjects ? GameBuild::NoObjectTable : GameBuild::NoNameTable));
            sandbox::GameMemory& memory = match.world().memory();
            // Capacities the patterns do not pin: the search by shape finds the table.
            const game::GameArray live = ofObjects ? memory.objectTable(200000) : memory.nameTable(150000);
            game::GameArray stale = live;
            if (ofObjects) {
                // RefillPool and GiveItem lie past its count.
                const auto& slots = memory.objectElements();
                const auto first = std::find_if(slots.begin(), slots.end(), [&](std::uintptr_t object) {
                    return object == match.world().refillPoolFunction() ||
                           object == match.world().giveItemFunction();
                });
                stale.count = static_cast<std::int32_t>(first - slots.begin());
            } else {
                stale.count = 40;  // too few names to sample
            }
            game::GameArray& liveSlot = HeadersInTheImage[staleBelow ? 2 : 0];
            HeadersInTheImage[staleBelow ? 0 : 2] = stale;
            liveSlot = live;
            const bool loaded = match.load();
            HeadersInTheImage[0] = HeadersInTheImage[2] = {};
            ASSERT_TRUE(loaded);
            EXPECT_EQ(match.loadOutcome(), TableStatus::Verified);
            std::string line = std::string("(onLoad) Tables: ") +
                               (ofObjects ? ObjectsByShape : ObjectsByPattern) + "; " +
                               (ofObjects ? NamesByPattern : NamesByShape);
            line.replace(line.find("{live}"), 6, OffsetText(reinterpret_cast<std::uintptr_t>(&liveSlot)));
            EXPECT_EQ(match.loadConsole(), std::vector<std::string>{WithOffsets(line, match.world())});
        }
    }
}

// The expected list holds every request the host records during a load, so an additional one of
// any kind fails the size check. With 11 items it is 1 hook plus 11 x 2 x 2 variable requests, 45
// in all.
TEST(LoadSequence, HooksFirstThenRegistersTheVariablesInOrderEachWithItsCallback) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    ASSERT_TRUE(match.load());
    const selection::ItemCatalogue catalogue;
    std::vector<Request> expected = {{Request::Kind::HookEvent, sandbox::GiveItemEvent}};
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        // Blue comes before orange within each item, not all blue items first. Changing the
        // nesting of these loops would change the order that is demanded of the plugin.
        for (const selection::TeamSide side : {selection::TeamSide::Blue, selection::TeamSide::Orange}) {
            expected.push_back({Request::Kind::RegisterVariable, catalogue.variableName(side, item)});
            expected.push_back({Request::Kind::AttachCallback, catalogue.variableName(side, item)});
        }
    }
    const std::vector<Request> requests = match.host().requests();
    // Has to stop the test on a difference, since the loop below indexes both lists by the length
    // of one.
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].kind, expected[i].kind) << i;
        EXPECT_EQ(requests[i].name, expected[i].name) << i;
    }
}

// Each variable starts at "0" and is limited to the range 0 to 1, so it works as an on/off switch,
// and it is marked to be saved with the host's configuration.
TEST(LoadSequence, RegistersEachVariableOffWithItsDescriptionAndSettings) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    ASSERT_TRUE(match.load());
    const selection::ItemCatalogue catalogue;
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        for (const selection::TeamSide side : {selection::TeamSide::Blue, selection::TeamSide::Orange}) {
            const sandbox::Variable* variable = match.host().findVariable(catalogue.variableName(side, item));
            ASSERT_NE(variable, nullptr);
            EXPECT_EQ(variable->value, "0");
            EXPECT_EQ(variable->description, catalogue.variableDescription(side, item));
            EXPECT_TRUE(variable->searchable);
            EXPECT_TRUE(variable->hasMin);
            EXPECT_EQ(variable->min, 0.0F);
            EXPECT_TRUE(variable->hasMax);
            EXPECT_EQ(variable->max, 1.0F);
            EXPECT_TRUE(variable->saveToConfig);
        }
    }
    // The loop above takes its names and descriptions from the catalogue, so it would follow a
    // mistake made there. This one variable is spelled out instead, and it shows that the name
    // says Powerhitter while the description says Power Hitter.
    const sandbox::Variable* powerHitter = match.host().findVariable("rumble_enable_blue_Powerhitter");
    ASSERT_NE(powerHitter, nullptr);
    EXPECT_EQ(powerHitter->description, "Enables Power Hitter for blue");
}

TEST(LoadSequence, UnloadLeavesTheVariablesWithTheHostAndAReloadStartsOver) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    ASSERT_TRUE(match.load());
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, 3, true));
    // Counted after the item is switched on, so that the two entries added from here on belong to
    // the unload alone.
    const std::size_t requestsBefore = match.host().requests().size();
    match.unload();
    // The plugin object goes with the unload; its base lets go of the game before the console.
    const std::vector<Request> requests = match.host().requests();
    ASSERT_EQ(requests.size(), requestsBefore + 2);
    EXPECT_EQ(requests[requestsBefore].kind, Request::Kind::ReleaseGameHandle);
    EXPECT_EQ(requests[requestsBefore + 1].kind, Request::Kind::ReleaseManagerHandle);
    EXPECT_EQ(match.host().variableNames().size(), 22u);
    EXPECT_EQ(match.host().variableValue("rumble_enable_blue_EnemySwapper"), "1");
    EXPECT_EQ(match.host().hookCount(sandbox::GiveItemEvent), 0u);

    // Registering the variables again must not put the kept value back to its default of "0", and
    // the hook count must return to one rather than grow to two.
    ASSERT_TRUE(match.load());
    EXPECT_EQ(match.loadOutcome(), TableStatus::Verified);
    EXPECT_EQ(match.host().hookCount(sandbox::GiveItemEvent), 1u);
    EXPECT_EQ(match.host().variableValue("rumble_enable_blue_EnemySwapper"), "1");
}

// A generator that has drawn nothing since it was seeded: its state text begins with the seed.
bool FreshlySeeded(const std::mt19937& generator) {
    std::stringstream state;
    state << generator;
    std::uint32_t seed = 0;
    state >> seed;
    // Seeds a second engine with the first word and compares the complete states. After a draw the
    // first word no longer reproduces the rest, so the comparison fails.
    return generator == std::mt19937(seed);
}

TEST(LoadSequence, ALoadAfterAnUnloadDrawsFromAFreshlySeededGenerator) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    ASSERT_TRUE(match.load());
    const std::function<void()> reloads[] = {
        // The host's plugin object unloaded and loaded again.
        [&] {
            // Calls the plugin's own methods while the module stays open. The object and its
            // members survive, so onLoad itself has to provide the new generator.
            match.host().plugin()->onUnload();
            match.host().plugin()->onLoad();
        },
        // A new plugin object from a new load of the module.
        [&] {
            match.unload();
            ASSERT_TRUE(match.load());
        },
    };
    // Each pass first shows that the generator is fresh, then spoils it with three draws and
    // checks that the spoiling is noticed. Without that middle check, a reload that kept the old
    // generator could pass. The plugin is fetched anew after the reload because the second way
    // replaces the object.
    for (const auto& reload : reloads) {
        ASSERT_TRUE(FreshlySeeded(*match.plugin()->randomGenerator));
        match.plugin()->randomGenerator->discard(3);
        ASSERT_FALSE(FreshlySeeded(*match.plugin()->randomGenerator));
        reload();
        EXPECT_TRUE(FreshlySeeded(*match.plugin()->randomGenerator));
    }
}

using GetPlugin = std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* (*)();

// The module opened as the host opens it, and its getPlugin.
void OpenTheModule(void*& module, GetPlugin& getPlugin) {
    std::string error;
    module = sandbox::OpenModule(BRAWLMIX_MODULE_PATH, error);
    ASSERT_NE(module, nullptr) << error;
    getPlugin = reinterpret_cast<GetPlugin>(sandbox::ModuleSymbol(module, "getPlugin"));
    ASSERT_NE(getPlugin, nullptr);
}

// A host that unloads the module while the module still holds the plugin object, and that runs an item
// variable's callback when the plugin lets go of its game handle: the callback must find the module's
// lists still there, so the plugin object goes first. (AddressSanitizer, the asan preset, sees lists
// already freed.)
TEST(ModuleUnload, ThePluginObjectGoesBeforeTheStateItsCallbacksUse) {
    const sandbox::World world({.size = sandbox::WorldSize::Small});
    // The host keeps the callbacks, which hold the module's code: it is never destroyed.
    static sandbox::Host* const host = new sandbox::Host;
    void* module = nullptr;
    GetPlugin getPlugin = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheModule(module, getPlugin));
    BakkesMod::Plugin::BakkesModPlugin& plugin = **getPlugin();
    static bool released = false;
    released = false;
    plugin.managerHandle = host->managerHandle();
    plugin.gameHandle = std::shared_ptr<GameWrapper>(host->gameHandle().get(), [](GameWrapper*) {
        host->setVariable("rumble_enable_blue_Tornado", "1");
        released = true;
    });
    plugin.onLoad();
    ASSERT_EQ(host->hookCount(sandbox::GiveItemEvent), 1u);
    for (const char* item : {"BallFreeze", "BallMagnet", "CarSpring"}) {
        ASSERT_TRUE(host->setVariable(std::string("rumble_enable_blue_") + item, "1"));
    }

    sandbox::CloseModule(module);
    EXPECT_TRUE(released);
}

#if defined(__linux__)
// How many of this process's open files are its map of mappings.
int OpenMappingViews() {
    int views = 0;
    for (const auto& file : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(file.path(), error);
        views += !error && target.filename() == "maps" ? 1 : 0;
    }
    return views;
}

// Loading the module and making the plugin object ask nothing of the system: the view the grants ask
// is opened by the load, once however often it runs, and closed as the module goes.
TEST(ModuleUnload, TheMappingViewIsOpenFromTheFirstLoadToTheUnload) {
    const int before = OpenMappingViews();
    void* module = nullptr;
    GetPlugin getPlugin = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheModule(module, getPlugin));
    ASSERT_NE(getPlugin()->get(), nullptr);
    EXPECT_EQ(OpenMappingViews(), before);
    sandbox::CloseModule(module);

    {
        sandbox::Match match(MatchIn(GameBuild::Supported));
        ASSERT_TRUE(match.load());
        EXPECT_EQ(OpenMappingViews(), before + 1);
        match.host().plugin()->onUnload();
        match.host().plugin()->onLoad();
        EXPECT_EQ(OpenMappingViews(), before + 1);
        ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, 8, true));
        EXPECT_EQ(match.grant(0), "BallFreeze");
    }
    EXPECT_EQ(OpenMappingViews(), before);
}
#endif

}  // namespace
