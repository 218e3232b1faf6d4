#pragma once
// The sandbox program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sandbox/simgame/world.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

struct SandboxOptions {
    std::string modulePath;
    // Items whose variable is set to "1", in the order given; an item given twice is set twice.
    std::vector<ItemIndex> blue;
    std::vector<ItemIndex> orange;
    std::uint64_t grantsPerTeam = 1000;
    GameBuild build = GameBuild::Supported;
    bool online = false;
    bool reload = false;
    bool json = false;
    std::optional<std::string> settingsPng;
    // The live window instead of a counted match, and where it writes what the host sees ("-":
    // standard output).
    bool window = false;
    std::optional<std::string> journal;
};

struct ShowHelp {};

// A message for the user and the exit status 2.
struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<SandboxOptions, ShowHelp, UsageError>;

inline constexpr std::uint64_t MaxGrantsPerTeam = 10'000'000;

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const ItemCatalogue& catalogue,
                                   std::string defaultModulePath);
std::string Usage(const ItemCatalogue& catalogue);
// The names `--game` takes, "supported" first, and back.
const char* GameBuildName(GameBuild build);

}  // namespace sandbox
