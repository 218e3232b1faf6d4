/*
 * Joins the host, the simulated world and the loaded module into one match. A grant starts at a
 * car, and the world's callback passes it to the host as the event a plugin can hook. Loading
 * reads its outcome from the requests the host recorded.
 */
#include "sandbox/match/match.hpp"

#include "plugin/brawlmix1.hpp"

namespace sandbox {

const char* TableStatusName(game::TableStatus status) {
    switch (status) {
        case game::TableStatus::Verified:
            return "Verified";
        case game::TableStatus::Mismatch:
            return "Mismatch";
        case game::TableStatus::NotFound:
            return "NotFound";
    }
    return "NotFound";
}

// options_ is declared before world_, so the moved options are in place when the world is built
// from them.
Match::Match(MatchOptions options) : options_(std::move(options)), world_(options_.world) {
    host_.setInGame(true);
    host_.setOnline(options_.online);
    host_.setServerEvent(world_.serverEvent());
    // The callback keeps this object's address, so the match must stay where it was built.
    world_.onGrant([this](std::uintptr_t poolCycle, game::ItemGrantParams* params) {
        host_.fireEvent(GiveItemEvent, poolCycle, params);
    });
}

Match::~Match() {
    // Unloads while the host and the world still exist; members are destroyed after this body.
    unload();
}

bool Match::load() {
    // Counts taken before loading mark where this load's lines and requests begin, so a reload is
    // not judged by earlier ones.
    const std::size_t linesBefore = host_.consoleLineCount();
    const std::size_t requestsBefore = host_.requests().size();
    const bool loaded = host_.loadPlugin(options_.modulePath);
    const std::vector<std::string> lines = host_.consoleLines();
    loadConsole_.assign(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end());
    const std::vector<Request> requests = host_.requests();
    loadOutcome_ = game::TableStatus::NotFound;
    for (std::size_t i = requestsBefore; i < requests.size(); ++i) {
        if (requests[i].kind == Request::Kind::HookEvent && requests[i].name == GiveItemEvent) {
            loadOutcome_ = game::TableStatus::Verified;
            break;
        }
        // The scan goes on after a variable, as the hook may follow: variable, variable, hook
        // gives Mismatch, Mismatch, Verified.
        if (requests[i].kind == Request::Kind::RegisterVariable) {
            loadOutcome_ = game::TableStatus::Mismatch;
        }
    }
    return loaded;
}

void Match::unload() {
    host_.unloadPlugin();
}

Brawlmix1* Match::plugin() const {
    // The plugin base starts the plugin object, so the host's handle is also the object's address.
    return static_cast<Brawlmix1*>(host_.plugin());
}

bool Match::setItem(selection::TeamSide side, selection::ItemIndex item, bool enabled) {
    return host_.setVariable(catalogue_.variableName(side, item), enabled ? "1" : "0");
}

bool Match::itemEnabled(selection::TeamSide side, selection::ItemIndex item) {
    CVarWrapper variable = host_.managerHandle()->getCvar(catalogue_.variableName(side, item));
    return variable && variable.getBoolValue();
}

std::uintptr_t Match::car(std::uint8_t team) {
    // The 0 is a placeholder for a new team only; later calls find the stored car and add none.
    auto [found, inserted] = cars_.try_emplace(team, 0);
    if (inserted) {
        found->second = world_.addCar(team);
    }
    return found->second;
}

std::optional<std::string> Match::grant(std::uint8_t team) {
    return world_.grantItem(car(team));
}

}  // namespace sandbox
