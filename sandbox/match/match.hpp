#pragma once
// A local match as the host and the game play it around the real plugin module: the stand-in host
// with its game state, the simulated world in this program's image, the module loaded the host's way,
// and cars about to receive items. The sandbox program and the end-to-end tests drive the plugin
// through it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/table_locator.hpp"
#include "sandbox/pluginsdk/host.hpp"
#include "sandbox/simgame/world.hpp"
#include "selection/item_catalogue.hpp"

class Brawlmix1;

namespace sandbox {

// "Verified", "Mismatch" or "NotFound".
const char* TableStatusName(game::TableStatus status);

inline constexpr const char* GiveItemEvent = "Function TAGame.ItemPoolCycle_TA.GiveItem";

struct MatchOptions {
    std::string modulePath;
    WorldOptions world;
    bool online = false;
};

class Match {
public:
    explicit Match(MatchOptions options);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    Host& host() { return host_; }
    World& world() { return world_; }

    // Loads the module into the host (onLoad included); false when the host cannot load it.
    bool load();
    // Unloads it the host's way; the variables and their values stay with the host.
    void unload();
    // The plugin's verdict on the tables as the host can tell it: the grant hook means verified tables,
    // variables without it a mismatch, neither a missing table.
    game::TableStatus loadOutcome() const { return loadOutcome_; }
    // The console lines the last load wrote.
    const std::vector<std::string>& loadConsole() const { return loadConsole_; }
    // The plugin object inside the loaded module, for tests that look at its members.
    Brawlmix1* plugin() const;

    // Switches an item on or off for a side through its console variable, as the settings page does.
    // False when the variable does not exist.
    bool setItem(selection::TeamSide side, selection::ItemIndex item, bool enabled);
    // What the item's variable holds, read through the host as a plugin reads it; false when the
    // variable does not exist.
    bool itemEnabled(selection::TeamSide side, selection::ItemIndex item);

    // A car of the team number, made the first time it is asked for.
    std::uintptr_t car(std::uint8_t team);
    // The game is about to give a car of the team an item: it fires its grant event through the host,
    // then grants from its pool. The pickup name of the item granted; none when every weight is 0.
    std::optional<std::string> grant(std::uint8_t team);

private:
    MatchOptions options_;
    Host host_;
    World world_;
    selection::ItemCatalogue catalogue_;
    std::map<std::uint8_t, std::uintptr_t> cars_;
    std::vector<std::string> loadConsole_;
    game::TableStatus loadOutcome_ = game::TableStatus::NotFound;
};

}  // namespace sandbox
