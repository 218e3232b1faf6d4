/*
 * Plays grants against a loaded module and keeps the counts, console tail and journal around them.
 * start() loads and takes the first reading of the variables; itemOn() answers from that reading,
 * and later noticeChoices() calls compare against it. Both ways of granting end in trimConsole(),
 * which empties the host's logs. Journal lines gather in memory until flushJournal() has a file
 * for them.
 */
#include "sandbox/app/live_match.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sandbox {

namespace {

constexpr std::size_t ConsoleTailLines = 8;
// A stalled frame does not turn into a burst of grants.
constexpr double MostOwedSeconds = 0.25;

const char* SideName(selection::TeamSide side) {
    return side == selection::TeamSide::Blue ? "blue" : "orange";
}

}  // namespace

MatchOptions MatchOptionsFor(const SandboxOptions& options) {
    WorldOptions world;
    world.build = options.build;
    if (options.seed) {
        world.grantSeed = *options.seed;
    }
    return {options.modulePath, world, options.online};
}

bool LoadWithChoices(Match& match, const SandboxOptions& options) {
    if (!match.load()) {
        for (const auto& line : match.host().consoleLines()) {
            std::fprintf(stderr, "brawlmix-sandbox: --module: %s\n", line.c_str());
        }
        return false;
    }
    // Without variables there is nothing to set.
    for (const selection::ItemIndex item : options.blue) {
        match.setItem(selection::TeamSide::Blue, item, true);
    }
    for (const selection::ItemIndex item : options.orange) {
        match.setItem(selection::TeamSide::Orange, item, true);
    }
    return true;
}

std::vector<std::string> ConsoleTail(std::vector<std::string> tail, const std::vector<std::string>& lines) {
    // New lines take their places first and the old tail fills the rest: 6 lines after a tail of 5
    // keep the tail's last 2, while 10 lines keep none of it.
    const std::size_t fromLines = std::min(lines.size(), ConsoleTailLines);
    const std::size_t fromTail = std::min(tail.size(), ConsoleTailLines - fromLines);
    tail.erase(tail.begin(), tail.end() - static_cast<std::ptrdiff_t>(fromTail));
    tail.insert(tail.end(), lines.end() - static_cast<std::ptrdiff_t>(fromLines), lines.end());
    return tail;
}

// The options and the catalogue are held by reference, so the caller's objects must outlive the
// match.
LiveMatch::LiveMatch(const SandboxOptions& options, const selection::ItemCatalogue& catalogue, bool journaled)
    : options_(options), catalogue_(catalogue), journaled_(journaled), match_(MatchOptionsFor(options)) {}

bool LiveMatch::start() {
    if (!LoadWithChoices(match_, options_)) {
        return false;
    }
    ++loads_;
    journal(std::string("load ") + TableStatusName(match_.loadOutcome()));
    noticeChoices();
    trimConsole();
    return true;
}

void LiveMatch::noticeChoices() {
    for (const selection::TeamSide side : {selection::TeamSide::Blue, selection::TeamSide::Orange}) {
        bool changed = false;
        for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
            const std::string name = catalogue_.variableName(side, item);
            auto value = match_.host().variableValue(name);
            auto& seen = values_[Index(side)][static_cast<std::size_t>(item)];
            // On the first pass nothing is skipped, so a variable that does not exist is journaled
            // as "(none)" although it equals its empty slot.
            if (valuesSeen_ && value == seen) {
                continue;
            }
            journal("variable " + name + " " + value.value_or("(none)"));
            seen = std::move(value);
            changed = true;
        }
        if (changed) {
            received_[Index(side)] = TeamReceived{};
        }
    }
    valuesSeen_ = true;
}

bool LiveMatch::itemOn(selection::TeamSide side, selection::ItemIndex item) const {
    return values_[Index(side)][static_cast<std::size_t>(item)] == "1";
}

void LiveMatch::grantNext() {
    const std::uint8_t team = nextTeam_;
    // Flips between 0 and 1, so the teams go on alternating from one frame to the next.
    nextTeam_ ^= 1;
    const std::optional<std::string> granted = match_.grant(team);
    const selection::TeamSide side = selection::sideOfTeam(team);
    CountGrant(received_[Index(side)], granted, catalogue_);
    if (journaled_) {
        journal(std::string("grant ") + SideName(side) + " " + granted.value_or("nothing"));
    }
}

void LiveMatch::grantAtPace(double seconds, int perSecond) {
    // At 100 a second, a stall of 2 seconds owes 26 grants, not 200. The added 1 lets slow paces
    // through: at 2 a second, 0.25 seconds alone would cap the debt at 0.5 and no grant would ever
    // come due. The fraction left after the loop carries over to the next call.
    owed_ = std::min(owed_ + seconds * perSecond, 1 + MostOwedSeconds * perSecond);
    for (; owed_ >= 1; owed_ -= 1) {
        grantNext();
    }
    trimConsole();
}

void LiveMatch::grantFor(std::chrono::steady_clock::duration budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    // The clock is read every few grants: a grant takes microseconds.
    constexpr int GrantsPerLook = 16;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < GrantsPerLook; ++i) {
            grantNext();
        }
    }
    // A later paced call starts without an old debt.
    owed_ = 0;
    trimConsole();
}

void LiveMatch::reload() {
    // Counts and remembered values stay as they are here; the next noticeChoices() picks up what
    // the reload changed.
    match_.unload();
    match_.load();
    ++loads_;
    journal(std::string("reload ") + TableStatusName(match_.loadOutcome()));
    trimConsole();
}

void LiveMatch::trimConsole() {
    // Taken before the console is cleared, or these lines would be lost.
    consoleTail_ = ConsoleTail(std::move(consoleTail_), match_.host().consoleLines());
    match_.host().clearConsole();
    match_.host().clearRequests();
    match_.world().clearScriptCalls();
}

void LiveMatch::journal(const std::string& line) {
    if (journaled_) {
        journalLines_ += line;
        journalLines_ += '\n';
    }
}

std::optional<std::string> LiveMatch::flushJournal() {
    if (journalFile_ != nullptr && !journalLines_.empty() && !journalError_) {
        // Cleared so that an older error is not reported as the reason for this write. The first
        // failure is kept: later calls write nothing more and return the same reason.
        errno = 0;
        if (std::fwrite(journalLines_.data(), 1, journalLines_.size(), journalFile_) !=
                journalLines_.size() ||
            std::fflush(journalFile_) != 0) {
            journalError_ = errno != 0 ? std::strerror(errno) : "the write failed";
        }
        journalLines_.clear();
    }
    return journalError_;
}

}  // namespace sandbox
