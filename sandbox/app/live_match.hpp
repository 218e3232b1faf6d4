#pragma once
// The match the sandbox window plays: the module loaded with the starting choices, grants at a pace,
// alternately blue and orange, what each team received since its choices last changed, the reload,
// and a journal of what the host sees, for people and tests watching from outside.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/app/options.hpp"
#include "sandbox/app/report.hpp"
#include "sandbox/match/match.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

// The match the options ask for: the module, the game build and the seed of the game's own draw.
MatchOptions MatchOptionsFor(const SandboxOptions& options);

// Loads the module and switches on the items the options name, one variable at a time as the settings
// page would; false (the host's console lines on standard error) when the host cannot load it.
bool LoadWithChoices(Match& match, const SandboxOptions& options);

// The last lines of the host's console once `lines` follow `tail`, as the window shows them.
std::vector<std::string> ConsoleTail(std::vector<std::string> tail, const std::vector<std::string>& lines);

class LiveMatch {
public:
    // With `journaled`, journal lines are kept until a file is attached to take them.
    LiveMatch(const SandboxOptions& options, const selection::ItemCatalogue& catalogue, bool journaled);

    Match& match() { return match_; }
    const selection::ItemCatalogue& catalogue() const { return catalogue_; }
    bool start();

    // Reads the 22 variables through the host: a team whose choices changed counts afresh.
    void noticeChoices();
    // The grants due after `seconds` more at `perSecond`.
    void grantAtPace(double seconds, int perSecond);
    // Grants until `budget` has passed.
    void grantFor(std::chrono::steady_clock::duration budget);
    // Unloads the module and loads it again, the host's way.
    void reload();

    const TeamReceived& received(selection::TeamSide side) const { return received_[Index(side)]; }
    // The variable's value as the host last showed it; false when it does not exist.
    bool itemOn(selection::TeamSide side, selection::ItemIndex item) const;
    std::uint64_t loads() const { return loads_; }
    // The last lines of the host's console.
    const std::vector<std::string>& consoleTail() const { return consoleTail_; }

    // One line in the journal; written with flushJournal, once a frame.
    void journal(const std::string& line);
    // Where the journal goes from the next flush on, the lines kept so far first.
    void attachJournal(std::FILE* file) { journalFile_ = file; }
    // The system's reason once a journal write failed; none while every write succeeds.
    std::optional<std::string> flushJournal();

private:
    static std::size_t Index(selection::TeamSide side) { return side == selection::TeamSide::Blue ? 0 : 1; }
    void grantNext();
    // Moves the grants' console lines into the tail and forgets what a long match piles up.
    void trimConsole();

    const SandboxOptions& options_;
    const selection::ItemCatalogue& catalogue_;
    bool journaled_;
    std::FILE* journalFile_ = nullptr;
    std::string journalLines_;
    std::optional<std::string> journalError_;
    Match match_;
    std::array<TeamReceived, 2> received_{};
    std::array<std::array<std::optional<std::string>, selection::ItemCount>, 2> values_{};
    bool valuesSeen_ = false;
    std::uint8_t nextTeam_ = 0;
    double owed_ = 0;
    std::uint64_t loads_ = 0;
    std::vector<std::string> consoleTail_;
};

}  // namespace sandbox
