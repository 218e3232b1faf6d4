#pragma once
// The sandbox program's command line: `--opt value` and `--opt=value`, each option at most once.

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
    std::vector<selection::ItemIndex> blue;
    std::vector<selection::ItemIndex> orange;
    std::uint64_t grantsPerTeam = 1000;
    GameBuild build = GameBuild::Supported;
    bool online = false;
    bool reload = false;
    bool json = false;
    // The game's own draw; none: a seed from the system's random source, chosen before the match and
    // reported.
    std::optional<std::uint32_t> seed;
    std::optional<std::string> settingsPng;
    // The window's picture after the match, drawn without opening it.
    std::optional<std::string> windowPng;
    // The live window instead of a counted match, and where it writes what the host sees ("-":
    // standard output).
    bool window = false;
    std::optional<std::string> journal;
};

// What the command line depends on that only the built program knows.
struct ProgramFacts {
    std::string defaultModulePath;
    bool rendersPictures;
};

struct ShowHelp {};

// A message for the user and the exit status 2.
struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<SandboxOptions, ShowHelp, UsageError>;

inline constexpr std::uint64_t MaxGrantsPerTeam = 10'000'000;

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const selection::ItemCatalogue& catalogue, const ProgramFacts& facts);
std::string Usage(const selection::ItemCatalogue& catalogue, const ProgramFacts& facts);
// The names `--game` takes, "supported" first, and back.
const char* GameBuildName(GameBuild build);

}  // namespace sandbox
