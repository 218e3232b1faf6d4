#pragma once
// What a sandbox match shows: the load, the items each team received, the grants' console lines.

#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/app/options.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

struct TeamReceived {
    // What the team's variables hold once the choices are set, read back through the host.
    std::array<bool, selection::ItemCount> enabled{};
    std::array<std::uint64_t, selection::ItemCount> items{};
    std::uint64_t nothing = 0;
    std::uint64_t grants() const { return std::accumulate(items.begin(), items.end(), nothing); }
};

// Counts one grant: the pickup name granted, none when the game granted nothing.
void CountGrant(TeamReceived& team, const std::optional<std::string>& granted,
                const selection::ItemCatalogue& catalogue);

struct MatchReport {
    std::string load;  // "Verified", "Mismatch" or "NotFound"
    std::vector<std::string> loadConsole;
    std::uint64_t grantConsoleLines = 0;
    // Grants the game's own draw chose (its pool left several items a chance); the plugin chose the rest.
    std::uint64_t gameDraws = 0;
    // The host console's last lines, for the window's picture.
    std::vector<std::string> consoleTail;
    TeamReceived blue;
    TeamReceived orange;
};

std::string ReportTables(const MatchReport& report, const SandboxOptions& options,
                         const selection::ItemCatalogue& catalogue);
std::string ReportJson(const MatchReport& report, const SandboxOptions& options,
                       const selection::ItemCatalogue& catalogue);

}  // namespace sandbox
