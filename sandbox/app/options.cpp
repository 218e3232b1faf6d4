#include "sandbox/app/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace sandbox {

namespace {

constexpr std::array<std::pair<const char*, GameBuild>, 6> GameBuilds = {{
    {"supported", GameBuild::Supported},
    {"other-build", GameBuild::OtherBuild},
    {"no-object-table", GameBuild::NoObjectTable},
    {"no-name-table", GameBuild::NoNameTable},
    {"wrong-first-object", GameBuild::WrongFirstObject},
    {"wrong-first-name", GameBuild::WrongFirstName},
}};

std::string ValidItemNames(const ItemCatalogue& catalogue) {
    std::string names;
    for (const auto& name : catalogue.internalNames) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

std::optional<ItemIndex> ItemByName(const ItemCatalogue& catalogue, const std::string& name) {
    const auto found = std::find(catalogue.internalNames.begin(), catalogue.internalNames.end(), name);
    if (found == catalogue.internalNames.end()) {
        return std::nullopt;
    }
    return static_cast<ItemIndex>(found - catalogue.internalNames.begin());
}

// "all", "none", or internal names separated by commas.
std::variant<std::vector<ItemIndex>, UsageError> ParseItemList(const ItemCatalogue& catalogue,
                                                               const std::string& option,
                                                               const std::string& text) {
    std::vector<ItemIndex> items;
    if (text == "all") {
        for (ItemIndex item = 0; item < ItemCount; ++item) {
            items.push_back(item);
        }
        return items;
    }
    if (text == "none") {
        return items;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        const auto item = ItemByName(catalogue, name);
        if (!item) {
            return UsageError{option + ": unknown item \"" + name + "\"; the items are " +
                              ValidItemNames(catalogue) + " (or all, or none)"};
        }
        items.push_back(*item);
        start = comma + 1;
    }
    return items;
}

std::optional<std::uint64_t> ParseCount(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

const char* GameBuildName(GameBuild build) {
    for (const auto& [name, named] : GameBuilds) {
        if (named == build) {
            return name;
        }
    }
    return "supported";
}

std::string Usage(const ItemCatalogue& catalogue) {
    std::string builds;
    for (const auto& [name, build] : GameBuilds) {
        builds += (builds.empty() ? "" : ", ") + std::string(name);
    }
    return "usage: brawlmix-sandbox [options]\n"
           "Plays a local match around the built Brawl Mix module, as the host and the game would, and "
           "shows\n"
           "which items the cars of each team received.\n"
           "\n"
           "  --blue LIST           items enabled for blue: internal names separated by commas, all or none\n"
           "                        (default all)\n"
           "  --orange LIST         the same for orange (default all)\n"
           "  --grants N            grants per team, 0 to 10000000 (default 1000)\n"
           "  --game BUILD          the game build: " +
           builds +
           "\n"
           "                        (default supported)\n"
           "  --online              the match is online\n"
           "  --reload              unload and load the module again after setting the items\n"
           "  --settings-png FILE   also save the settings page as a PNG\n"
           "  --json                print one JSON object instead of the tables\n"
           "  --window              open a window with the host's settings window and the match playing\n"
           "                        live; the items, --game and --online set how it starts\n"
           "  --journal FILE        with --window: write what the host sees to FILE (- for standard\n"
           "                        output), a line for each changed variable and each grant\n"
           "  --module PATH         the module to load (default: the one built beside this program)\n"
           "  --help                this text\n"
           "\n"
           "Items: " +
           ValidItemNames(catalogue) + "\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const ItemCatalogue& catalogue,
                                   std::string defaultModulePath) {
    SandboxOptions options;
    options.modulePath = std::move(defaultModulePath);
    for (ItemIndex item = 0; item < ItemCount; ++item) {
        options.blue.push_back(item);
        options.orange.push_back(item);
    }
    bool grantsGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            return ShowHelp{};
        }
        if (option == "--online" || option == "--reload" || option == "--json" || option == "--window") {
            (option == "--online"   ? options.online
             : option == "--reload" ? options.reload
             : option == "--json"   ? options.json
                                    : options.window) = true;
            continue;
        }
        if (option != "--blue" && option != "--orange" && option != "--grants" && option != "--game" &&
            option != "--settings-png" && option != "--module" && option != "--journal") {
            return UsageError{"unknown option \"" + option + "\"; see --help"};
        }
        const auto text = value();
        if (!text) {
            return UsageError{option + " needs a value; see --help"};
        }
        if (option == "--blue" || option == "--orange") {
            auto items = ParseItemList(catalogue, option, *text);
            if (auto* error = std::get_if<UsageError>(&items)) {
                return *error;
            }
            (option == "--blue" ? options.blue : options.orange) = std::get<std::vector<ItemIndex>>(items);
        } else if (option == "--grants") {
            const auto count = ParseCount(*text);
            if (!count || *count > MaxGrantsPerTeam) {
                return UsageError{"--grants takes a whole number from 0 to 10000000, not \"" + *text + "\""};
            }
            options.grantsPerTeam = *count;
            grantsGiven = true;
        } else if (option == "--game") {
            const auto found = std::find_if(GameBuilds.begin(), GameBuilds.end(),
                                            [&](const auto& build) { return *text == build.first; });
            if (found == GameBuilds.end()) {
                return UsageError{"--game: unknown build \"" + *text + "\"; see --help"};
            }
            options.build = found->second;
        } else if (option == "--settings-png") {
            options.settingsPng = *text;
        } else if (option == "--journal") {
            options.journal = *text;
        } else {
            options.modulePath = *text;
        }
    }
    // The window plays until it is closed and shows its own picture.
    if (options.window && (grantsGiven || options.json || options.reload || options.settingsPng)) {
        return UsageError{
            "--window plays until it is closed: --grants, --json, --reload and --settings-png "
            "do not go with it"};
    }
    if (options.journal && !options.window) {
        return UsageError{"--journal goes with --window"};
    }
    return options;
}

}  // namespace sandbox
