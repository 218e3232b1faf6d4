/*
 * Counts what the grants gave each team and turns a finished match into text tables or a single
 * line of JSON. CountGrant adds one grant at a time to a team's counters; ReportTables and
 * ReportJson later read those counters together with the options and the catalogue. Both only
 * build and return a string, so writing it out is left to the caller. One item index is used for a
 * team's counts, its enabled flags and the catalogue's names, so all of these must keep the same
 * order.
 */
#include "sandbox/app/report.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "sandbox/app/format.hpp"

namespace sandbox {

namespace {

using Json = nlohmann::ordered_json;

std::string TeamTable(const char* title, const TeamReceived& team,
                      const selection::ItemCatalogue& catalogue) {
    const std::uint64_t grants = team.grants();
    const auto share = [&](std::uint64_t count) {
        // A team without grants shows 0.0 instead of dividing zero by zero; 250 of 1000 gives
        // 25.0.
        return grants == 0 ? 0.0 : 100.0 * double(count) / double(grants);
    };
    std::string table = Format("%s, %llu grants\n", title, static_cast<unsigned long long>(grants));
    table += "  on  item             count   share\n";
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        const bool on = team.enabled[static_cast<std::size_t>(item)];
        const auto count = team.items[static_cast<std::size_t>(item)];
        // The name is padded to 15 characters but not cut, so a longer one pushes its row to the
        // right. The casts make the counts match %llu on platforms where uint64_t is another type.
        table += Format("  %s   %-15s %7llu  %5.1f %%\n", on ? "x" : " ",
                        catalogue.displayNames[static_cast<std::size_t>(item)].c_str(),
                        static_cast<unsigned long long>(count), share(count));
    }
    // Six blanks stand in for the "on" column, keeping this row in line with the items above.
    table += Format("      %-15s %7llu  %5.1f %%\n", "nothing", static_cast<unsigned long long>(team.nothing),
                    share(team.nothing));
    return table;
}

// Each item's internal name with its count, then "nothing".
Json TeamJson(const TeamReceived& team, const selection::ItemCatalogue& catalogue) {
    // The ordered JSON type keeps keys as inserted, which is what puts "nothing" last.
    Json counts = Json::object();
    for (std::size_t item = 0; item < team.items.size(); ++item) {
        counts[catalogue.internalNames[item]] = team.items[item];
    }
    counts["nothing"] = team.nothing;
    return counts;
}

Json EnabledJson(const TeamReceived& team, const selection::ItemCatalogue& catalogue) {
    // Made an array from the start, so a team with no item enabled gives [] and not null.
    Json names = Json::array();
    for (std::size_t item = 0; item < team.enabled.size(); ++item) {
        if (team.enabled[item]) {
            names.push_back(catalogue.internalNames[item]);
        }
    }
    return names;
}

}  // namespace

void CountGrant(TeamReceived& team, const std::optional<std::string>& granted,
                const selection::ItemCatalogue& catalogue) {
    // The match is exact and on internal names only. No grant and a name the catalogue lacks both
    // end up as "nothing", so each call raises exactly one counter.
    const auto found =
        granted ? std::find(catalogue.internalNames.begin(), catalogue.internalNames.end(), *granted)
                : catalogue.internalNames.end();
    if (found == catalogue.internalNames.end()) {
        ++team.nothing;
    } else {
        ++team.items[static_cast<std::size_t>(found - catalogue.internalNames.begin())];
    }
}

std::string ReportTables(const MatchReport& report, const SandboxOptions& options,
                         const selection::ItemCatalogue& catalogue) {
    std::string text = Format("Sandbox match: %s, game build \"%s\"%s\n", options.online ? "online" : "local",
                              GameBuildName(options.build), options.reload ? ", module reloaded" : "");
    text += "Load: " + report.load + "\n";
    if (report.loadConsole.empty()) {
        text += "  (the load wrote no console line)\n";
    }
    for (const auto& line : report.loadConsole) {
        text += "  console: " + line + "\n";
    }
    text += '\n';
    text += TeamTable("Blue team (team 0)", report.blue, catalogue);
    text += '\n';
    text += TeamTable("Orange team (team 1)", report.orange, catalogue);
    text += Format("\nConsole lines written by the grants: %llu\n",
                   static_cast<unsigned long long>(report.grantConsoleLines));
    // Each draw's line only where that draw chose a grant.
    if (report.gameDraws > 0) {
        // The same number is printed twice so that the second can be copied as an option.
        const unsigned seed = options.seed.value_or(0);
        text += Format("Game's own draw: seed %u (--seed %u repeats it)\n", seed, seed);
    }
    // Fewer game draws than grants means that the plugin chose the rest. With 1000 grants per
    // team, 2000 game draws leave this line out, 1500 print both lines and 0 print only this one.
    if (report.gameDraws < report.blue.grants() + report.orange.grants()) {
        text += "Plugin's own draw: seeded by the system, cannot be repeated\n";
    }
    if (options.settingsPng) {
        text +=
            "Settings page: " +
            (*options.settingsPng == "-" ? std::string("a PNG on standard output") : *options.settingsPng) +
            "\n";
    }
    if (options.windowPng) {
        text += "Window: " + *options.windowPng + "\n";
    }
    return text;
}

std::string ReportJson(const MatchReport& report, const SandboxOptions& options,
                       const selection::ItemCatalogue& catalogue) {
    Json items = Json::array();
    for (std::size_t item = 0; item < catalogue.internalNames.size(); ++item) {
        // Pairs that each begin with a string become one object with the keys name and display.
        items.push_back({{"name", catalogue.internalNames[item]}, {"display", catalogue.displayNames[item]}});
    }
    // The keys in the order the README gives them.
    Json json = Json::object();
    json["load"] = report.load;
    json["load_console"] = report.loadConsole;
    json["grant_console_lines"] = report.grantConsoleLines;
    json["received"] = {{"blue", TeamJson(report.blue, catalogue)},
                        {"orange", TeamJson(report.orange, catalogue)}};
    json["enabled"] = {{"blue", EnabledJson(report.blue, catalogue)},
                       {"orange", EnabledJson(report.orange, catalogue)}};
    // The number asked for per team, not the number counted; the counts are under received.
    json["grants"] = options.grantsPerTeam;
    // Written even when the game made no draw, unlike in the text report; 0 when the options hold
    // no seed.
    json["seed"] = options.seed.value_or(0);
    json["game"] = GameBuildName(options.build);
    json["online"] = options.online;
    json["reload"] = options.reload;
    json["items"] = std::move(items);
    // A console line is text the game's memory may have given: bytes that are not UTF-8 become U+FFFD
    // instead of ending the program.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace sandbox
