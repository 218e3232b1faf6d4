/*
 * Counts what each team received and turns the result into text, either tables for people or one
 * JSON object for programs. CountGrant adds one grant at a time to a TeamReceived, and both
 * reports read these totals afterwards, so the counting has to be finished first. The item index
 * links everything: position n in a team's counts, in its enabled flags and in the catalogue's
 * name lists is the same item.
 */
#include "sandbox/app/report.hpp"

#include <algorithm>
#include <cstdio>

#include "sandbox/app/format.hpp"

namespace sandbox {

namespace {

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass the test
        // for control characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += Format("\\u%04x", static_cast<unsigned>(byte));
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string TeamTable(const char* title, const TeamReceived& team,
                      const selection::ItemCatalogue& catalogue) {
    const std::uint64_t grants = team.grants();
    const auto share = [&](std::uint64_t count) {
        // A team without grants shows 0.0 instead of the NaN that 0 / 0 would give. Otherwise 250
        // of 1000 grants give 25.0.
        return grants == 0 ? 0.0 : 100.0 * double(count) / double(grants);
    };
    std::string table = Format("%s, %llu grants\n", title, static_cast<unsigned long long>(grants));
    table += "  on  item             count   share\n";
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        const bool on = team.enabled[static_cast<std::size_t>(item)];
        const auto count = team.items[static_cast<std::size_t>(item)];
        // The casts make the arguments match %llu, whatever type std::uint64_t is on the platform.
        table += Format("  %s   %-15s %7llu  %5.1f %%\n", on ? "x" : " ",
                        catalogue.displayNames[static_cast<std::size_t>(item)].c_str(),
                        static_cast<unsigned long long>(count), share(count));
    }
    // Six spaces stand in for the mark and the gaps around it in the item rows, which keeps the
    // columns aligned.
    table += Format("      %-15s %7llu  %5.1f %%\n", "nothing", static_cast<unsigned long long>(team.nothing),
                    share(team.nothing));
    return table;
}

std::string TeamJson(const TeamReceived& team, const selection::ItemCatalogue& catalogue) {
    std::string json = "{";
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        json += JsonString(catalogue.internalNames[static_cast<std::size_t>(item)]) + ": " +
                std::to_string(team.items[static_cast<std::size_t>(item)]) + ", ";
    }
    // "nothing" closes the object, so each item before it can end in a comma without a check for
    // the last one.
    return json + "\"nothing\": " + std::to_string(team.nothing) + "}";
}

// Joins the elements as they are: each must already be valid JSON, with strings passed through
// JsonString first.
std::string JsonList(const std::vector<std::string>& elements) {
    std::string list;
    for (const auto& element : elements) {
        list += (list.empty() ? "" : ", ") + element;
    }
    return "[" + list + "]";
}

std::string EnabledJson(const TeamReceived& team, const selection::ItemCatalogue& catalogue) {
    std::vector<std::string> names;
    for (std::size_t item = 0; item < team.enabled.size(); ++item) {
        if (team.enabled[item]) {
            names.push_back(JsonString(catalogue.internalNames[item]));
        }
    }
    return JsonList(names);
}

const char* JsonBool(bool value) {
    return value ? "true" : "false";
}

}  // namespace

void CountGrant(TeamReceived& team, const std::optional<std::string>& granted,
                const selection::ItemCatalogue& catalogue) {
    const auto found =
        granted ? std::find(catalogue.internalNames.begin(), catalogue.internalNames.end(), *granted)
                : catalogue.internalNames.end();
    // No grant and a name the catalogue does not have both end here and count as "nothing". Only
    // internal names are compared, and letter case matters.
    if (found == catalogue.internalNames.end()) {
        ++team.nothing;
    } else {
        // The distance from the start of the name list is the item's index.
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
    // The options must carry the seed the match really used, since this line promises that it
    // repeats the draw; without one, 0 is printed.
    const unsigned seed = options.seed.value_or(0);
    text += Format("Game's own draw: seed %u (--seed %u repeats it)\n", seed, seed);
    text += "Plugin's own draw: seeded by the system, cannot be repeated\n";
    if (options.settingsPng) {
        text +=
            "Settings page: " +
            (*options.settingsPng == "-" ? std::string("a PNG on standard output") : *options.settingsPng) +
            "\n";
    }
    return text;
}

// The object fills one line that ends in a line break. Teams are keyed by internal names, and
// "items" lets a reader map those to display names. "grants" is the number asked for in the
// options, while the tables print each team's own total.
std::string ReportJson(const MatchReport& report, const SandboxOptions& options,
                       const selection::ItemCatalogue& catalogue) {
    std::vector<std::string> console;
    for (const auto& line : report.loadConsole) {
        // Escaped here because JsonList adds only brackets and commas.
        console.push_back(JsonString(line));
    }
    std::vector<std::string> items;
    for (std::size_t item = 0; item < catalogue.internalNames.size(); ++item) {
        items.push_back("{\"name\": " + JsonString(catalogue.internalNames[item]) +
                        ", \"display\": " + JsonString(catalogue.displayNames[item]) + "}");
    }
    return "{\"load\": " + JsonString(report.load) + ", \"load_console\": " + JsonList(console) +
           ", \"grant_console_lines\": " + std::to_string(report.grantConsoleLines) +
           ", \"received\": {\"blue\": " + TeamJson(report.blue, catalogue) +
           ", \"orange\": " + TeamJson(report.orange, catalogue) + "}" +
           ", \"enabled\": {\"blue\": " + EnabledJson(report.blue, catalogue) +
           ", \"orange\": " + EnabledJson(report.orange, catalogue) + "}" +
           ", \"grants\": " + std::to_string(options.grantsPerTeam) +
           ", \"seed\": " + std::to_string(options.seed.value_or(0)) +
           ", \"game\": " + JsonString(GameBuildName(options.build)) +
           ", \"online\": " + JsonBool(options.online) + ", \"reload\": " + JsonBool(options.reload) +
           ", \"items\": " + JsonList(items) + "}\n";
}

}  // namespace sandbox
