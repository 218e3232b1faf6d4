// The sandbox program's command line: one table of options read by the parser and by --help.
//
// Index of this file:
// [SECTION] The game builds --game names
// [SECTION] The options' values: items by either name, lists of them, numbers
// [SECTION] The options' table
// [SECTION] --help
// [SECTION] The parser

#include "sandbox/app/options.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <set>
#include <utility>

#include "sandbox/app/format.hpp"

namespace sandbox {

namespace {

//-------------------------------------------------------------------------------------------------
// [SECTION] The game builds --game names
//-------------------------------------------------------------------------------------------------

struct NamedGameBuild {
    const char* name;
    GameBuild build;
    const char* meaning;
};

// Read by --game, GameBuildName and --help. Names here must stay in lower case: the parser lowers
// what was typed and compares it with the name as it stands, so "Patched" finds "patched". The
// array's length is part of its type; a length larger than the number of rows would leave rows
// with null names for the loops to read.
constexpr std::array<NamedGameBuild, 11> GameBuilds = {{
    {"supported", GameBuild::Supported, "the supported game build: tables found and verified"},
    {"other-build", GameBuild::OtherBuild,
     "another game build, as after a game update: tables of other sizes, found by shape"},
    {"grown", GameBuild::Grown, "the supported build after a long session: grown tables, found by shape"},
    {"patched", GameBuild::Patched,
     "another build of the same layout: other counts, sizes, addresses; found by shape"},
    {"patched-layout", GameBuild::PatchedLayout,
     "as patched, with the item pool elsewhere: the grants stay the game's own"},
    {"decoys", GameBuild::Decoys, "as patched, with lookalike arrays beside the tables: the real ones found"},
    {"ambiguous", GameBuild::Ambiguous, "as patched, with a second copy of both tables: neither table found"},
    {"no-object-table", GameBuild::NoObjectTable, "the object table is not found"},
    {"no-name-table", GameBuild::NoNameTable, "the name table is not found"},
    {"wrong-first-object", GameBuild::WrongFirstObject, "tables found, but not the expected first object"},
    {"wrong-first-name", GameBuild::WrongFirstName, "tables found, but not the expected first name"},
}};

//-------------------------------------------------------------------------------------------------
// [SECTION] The options' values: items by either name, lists of them, numbers
//-------------------------------------------------------------------------------------------------

std::string Trimmed(const std::string& text) {
    // Only spaces and tabs count as blanks. For " a b " the first character kept is at 1 and the
    // last at 3, so 3 characters are taken and the inner space stays.
    const auto first = text.find_first_not_of(" \t");
    // Text that is empty or all blanks has no first character; substr from npos would throw.
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "Haymaker (BallSpring), The Boot (CarSpring), ..."
std::string ItemNamesInLine(const selection::ItemCatalogue& catalogue) {
    std::string names;
    for (std::size_t item = 0; item < catalogue.internalNames.size(); ++item) {
        // The two name lists run in parallel: one index gives both names of an item. The empty
        // check leaves the comma out before the first item only.
        names += (names.empty() ? "" : ", ") + catalogue.displayNames[item] + " (" +
                 catalogue.internalNames[item] + ")";
    }
    return names;
}

// Either name of an item, in any letter case.
std::optional<selection::ItemIndex> ItemByName(const selection::ItemCatalogue& catalogue,
                                               const std::string& name) {
    // Both sides are lowered, so case differences in the catalogue itself do not matter either.
    // The first item that fits wins, in catalogue order.
    const std::string wanted = Lower(name);
    for (std::size_t item = 0; item < catalogue.internalNames.size(); ++item) {
        if (wanted == Lower(catalogue.internalNames[item]) || wanted == Lower(catalogue.displayNames[item])) {
            return static_cast<selection::ItemIndex>(item);
        }
    }
    return std::nullopt;
}

using OptionError = std::optional<std::string>;

// "all", "none", or item names separated by commas, spaces around them ignored.
OptionError ParseItemList(std::vector<selection::ItemIndex>& items, const std::string& option,
                          const std::string& text, const selection::ItemCatalogue& catalogue) {
    // The list arrives filled with the default, which is all items, so it is emptied first;
    // otherwise "--blue Freezer" would add to the default instead of replacing it. After an error
    // the list may hold the items before the bad one, which does no harm as the parser then
    // returns the error and drops the options.
    items.clear();
    const std::string whole = Lower(Trimmed(text));
    if (whole.empty()) {
        return option + ": the list is empty; give item names, all or none";
    }
    // The words all and none are tested on the trimmed, lowered text, so " ALL " works too.
    if (whole == "all") {
        for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
            items.push_back(item);
        }
        return std::nullopt;
    }
    if (whole == "none") {
        // The list was emptied above, which is already what none means.
        return std::nullopt;
    }
    std::size_t start = 0;
    // The test is <= so that a trailing comma is noticed. For "a," (size 2) the first pass ends at
    // comma 1 and sets start to 2; the second pass reads an empty name and refuses the list. For
    // "a,b" (size 3) the last pass sets start to 4 and the loop ends.
    while (start <= text.size()) {
        // With no comma left, find gives npos, the largest size_t, and min turns it into the end
        // of the text.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = Trimmed(text.substr(start, comma - start));
        if (name.empty()) {
            return option + ": an empty item name in \"" + text + "\"";
        }
        // A lone all or none has returned above, so here the word stands beside a comma. It gets
        // its own message instead of being called an unknown item.
        if (const std::string word = Lower(name); word == "all" || word == "none") {
            return option + ": " + word + " stands alone, not in a list with items: \"" + text +
                   "\"; give all, none or a list of items";
        }
        const auto item = ItemByName(catalogue, name);
        if (!item) {
            return option + ": unknown item \"" + name +
                   "\"; give all, none or items by either name, in any case: " + ItemNamesInLine(catalogue);
        }
        // Repeats are not filtered: "a,a" stores the same index twice.
        items.push_back(*item);
        start = comma + 1;
    }
    return std::nullopt;
}

// Number is deduced from both number and max, so the two must have exactly the same type. The
// callers use unsigned types, for which from_chars refuses "-1"; it also takes no leading space or
// plus sign.
template <typename Number>
OptionError ParseNumber(Number& number, const std::string& option, const std::string& text, Number max) {
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text refuses leftovers: "12x" parses as 12 but stops at
    // the x. Digits too large for the type set error, while a value that fits the type but not the
    // option, such as 10000001 for --grants, is caught by max.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) {
        return option + " takes a whole number from 0 to " + std::to_string(max) + ", not \"" + text + "\"";
    }
    // Written only on success, so a refused text leaves the caller's number as it was.
    number = value;
    return std::nullopt;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] The options' table
//-------------------------------------------------------------------------------------------------

// One row per option: the parser, --help and the check for repeats all read this table.
struct OptionSpec {
    // With its dashes, exactly as typed; FindOption compares the whole name and minds the case.
    const char* name;
    const char* valueName;  // null for a switch
    // May hold line breaks; Usage indents the lines after the first.
    const char* help;
    // Stores the value in the options, or returns the message to show. A switch gets an empty
    // value. These are plain function pointers, so the lambdas in the table cannot capture and
    // must reach what they need through their parameters or constants.
    OptionError (*apply)(SandboxOptions& options, const std::string& value,
                         const selection::ItemCatalogue& catalogue);
    // Why a build without a renderer refuses the option; null when every build takes it.
    const char* withoutRenderer = nullptr;
};

// Worded to follow both "--settings-png: " in the parser's error and "(refused here: " in --help.
constexpr const char* NoPictures = "pictures are not available in this build, which has no renderer";
constexpr const char* NoWindow =
    "the window is not available in this build (it needs SDL2); the Linux build has it";

// The order of the rows is their order in --help. A new row needs the length raised with it.
// Lambdas that return both nullopt and a message spell out OptionError, since the differing return
// types could not be deduced; those that only pass on a parser's result need not.
const std::array<OptionSpec, 13> Options = {{
    {"--blue", "LIST",
     "items enabled for blue: item names separated by commas, or all, or\n"
     "none (default all, unlike a fresh install of the plugin, where every\n"
     "switch is off; scripts/sandbox without options plays blue with\n"
     "Freezer and Tornado)",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue& catalogue) {
         // The option's name is passed along so that the error message can open with it.
         return ParseItemList(options.blue, "--blue", value, catalogue);
     }},
    {"--orange", "LIST", "the same for orange (default all)",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue& catalogue) {
         return ParseItemList(options.orange, "--orange", value, catalogue);
     }},
    {"--grants", "N", "grants per team, 0 to 10000000 (default 1000)",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue&) {
         return ParseNumber(options.grantsPerTeam, "--grants", value, MaxGrantsPerTeam);
     }},
    {"--game", "BUILD", "the game the module meets (default supported; the builds are below)",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue&) -> OptionError {
         for (const NamedGameBuild& named : GameBuilds) {
             // The value is lowered but not trimmed, unlike an item list, so a blank before the
             // name makes it unknown.
             if (Lower(value) == named.name) {
                 options.build = named.build;
                 return std::nullopt;
             }
         }
         // Built from the same table as the match, so the message lists exactly the names that are
         // accepted.
         std::string names;
         for (const NamedGameBuild& named : GameBuilds) {
             names += (names.empty() ? "" : ", ") + std::string(named.name);
         }
         return "--game: unknown build \"" + value + "\"; the builds are " + names;
     }},
    {"--online", nullptr, "the match is online (the module leaves it alone)",
     [](SandboxOptions& options, const std::string&, const selection::ItemCatalogue&) -> OptionError {
         options.online = true;
         return std::nullopt;
     }},
    {"--reload", nullptr, "unload and load the module again after setting the items",
     [](SandboxOptions& options, const std::string&, const selection::ItemCatalogue&) -> OptionError {
         options.reload = true;
         return std::nullopt;
     }},
    {"--seed", "N",
     "seed of the game's own draw (online, tables not verified, or a pool\n"
     "the plugin refused), 0 to 4294967295 (default: a random one, shown\n"
     "in the report when the game drew); the plugin's own draw is seeded\n"
     "by the system and cannot be repeated",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue&) {
         // Parsed into a plain number first because the option's field is optional, and an empty
         // one means that no seed was given; "--seed 0" is therefore not the same as leaving it
         // out. The limit is the type's own maximum, so 4294967296 is refused by from_chars as out
         // of range rather than by the comparison with max.
         std::uint32_t seed = 0;
         auto error = ParseNumber(seed, "--seed", value, std::numeric_limits<std::uint32_t>::max());
         options.seed = seed;
         return error;
     }},
    {"--settings-png", "FILE",
     "also save the settings page as a PNG (- for standard output; the\n"
     "report then goes to standard error)",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue&) -> OptionError {
         options.settingsPng = value;
         return std::nullopt;
     },
     NoPictures},
    {"--json", nullptr, "print one JSON object instead of the tables",
     [](SandboxOptions& options, const std::string&, const selection::ItemCatalogue&) -> OptionError {
         options.json = true;
         return std::nullopt;
     }},
    {"--window", nullptr,
     "open a window with the host's settings window and the match playing\n"
     "live; the items, --game, --online and --seed set how it starts",
     [](SandboxOptions& options, const std::string&, const selection::ItemCatalogue&) -> OptionError {
         options.window = true;
         return std::nullopt;
     },
     NoWindow},
    {"--window-png", "FILE",
     "also save the window as it would show the match, as a PNG at its\n"
     "starting size with the pointer away, drawn without a display",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue&) -> OptionError {
         if (value == "-") {
             return "--window-png takes a file; only --settings-png writes to standard output";
         }
         options.windowPng = value;
         return std::nullopt;
     },
     NoWindow},
    {"--journal", "FILE",
     "with --window: write what the host sees to FILE (- for standard\n"
     "output), one line each: load STATUS, reload STATUS, variable NAME\n"
     "VALUE, grant blue|orange ITEM|nothing, window WIDTH HEIGHT, and\n"
     "where things are drawn: switch VARIABLE LEFT TOP RIGHT BOTTOM,\n"
     "button reload LEFT TOP RIGHT BOTTOM, heading blue|orange LEFT TOP\n"
     "RIGHT BOTTOM (pixels of the window)",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue&) -> OptionError {
         // Whether --window was given cannot be judged here, as it may still follow; the parser
         // checks the pair after its loop.
         options.journal = value;
         return std::nullopt;
     }},
    {"--module", "PATH", "the module to load (default below)",
     [](SandboxOptions& options, const std::string& value, const selection::ItemCatalogue&) -> OptionError {
         // "--module=" arrives here with an empty value, which would otherwise replace the default
         // path.
         if (value.empty()) {
             return "--module: the path is empty";
         }
         options.modulePath = value;
         return std::nullopt;
     }},
}};

// Returns a pointer into the static table, valid while the program runs and not to be freed, or
// null when no row has the name.
const OptionSpec* FindOption(const std::string& name) {
    const auto found = std::find_if(Options.begin(), Options.end(),
                                    [&](const OptionSpec& spec) { return name == spec.name; });
    return found == Options.end() ? nullptr : &*found;
}

// Never taken as the value of the option before it; "-1" is, so that --grants can say what it takes.
bool LooksLikeOption(const std::string& argument) {
    // A single "-" is too short to count as an option, so it can follow --settings-png as a value.
    // The cast is needed because isdigit is undefined for negative char values, which bytes above
    // 127 can be.
    return argument.size() > 1 && argument[0] == '-' &&
           std::isdigit(static_cast<unsigned char>(argument[1])) == 0;
}

}  // namespace

// The way back from the enum to the typed name. The pointer is to a string literal, so callers
// need not copy or free it.
const char* GameBuildName(GameBuild build) {
    for (const NamedGameBuild& named : GameBuilds) {
        if (named.build == build) {
            return named.name;
        }
    }
    // Reached only for a value that has no row in the table.
    return "supported";
}

//-------------------------------------------------------------------------------------------------
// [SECTION] --help
//-------------------------------------------------------------------------------------------------

std::string Usage(const selection::ItemCatalogue& catalogue, const ProgramFacts& facts) {
    // Help texts with several lines go on under their first.
    const auto row = [](std::string left, const std::string& right) {
        // Pads the left column to 24 characters, or to one more than its own length if that is
        // larger, so a long name still has a space after it. "--blue LIST" has 11 characters and
        // gets 13 spaces.
        left.resize(std::max<std::size_t>(left.size() + 1, 24), ' ');
        std::string lines = "  " + left;
        for (const char c : right) {
            // 26 is the indent of 2 plus the column of 24; change one and the continuation lines
            // no longer stand under the first.
            lines += c == '\n' ? "\n" + std::string(26, ' ') : std::string(1, c);
        }
        return lines + "\n";
    };
    std::string text =
        "usage: brawlmix-sandbox [options]\n"
        "Plays a local match around the built Brawl Mix module, as the host and the game would, and shows\n"
        "which items the cars of each team received.\n"
        "\n"
        "Options (--opt value or --opt=value, each at most once):\n";
    for (const OptionSpec& spec : Options) {
        // A switch has a null valueName, which must not be added to a string.
        text += row(std::string(spec.name) + (spec.valueName ? std::string(" ") + spec.valueName : ""),
                    spec.help);
        // The option stays listed in a build that refuses it, with the reason beneath; the empty
        // left column lines that reason up with the help text.
        if (spec.withoutRenderer != nullptr && !facts.rendersPictures) {
            text += row("", std::string("(refused here: ") + spec.withoutRenderer + ")");
        }
    }
    text += row("-h, --help", "this text");
    text += "\nThe default module: " + facts.defaultModulePath + "\n\nGame builds (--game):\n";
    for (const NamedGameBuild& named : GameBuilds) {
        text += row(named.name, named.meaning);
    }
    text += "\nItems (--blue, --orange), either name in any case:\n";
    for (std::size_t item = 0; item < catalogue.internalNames.size(); ++item) {
        text += row(catalogue.displayNames[item], catalogue.internalNames[item]);
    }
    text +=
        "\nExit status: 0 the match was played and reported, 1 a file or the report could not be written,\n"
        "2 the command line or the module was refused (or --window found no display); on Linux\n"
        "141 when standard output is a pipe its reader closed (the system ends the program, silently).\n";
    return text;
}

//-------------------------------------------------------------------------------------------------
// [SECTION] The parser
//-------------------------------------------------------------------------------------------------

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const selection::ItemCatalogue& catalogue, const ProgramFacts& facts) {
    SandboxOptions options;
    options.modulePath = facts.defaultModulePath;
    // Both teams start with all items, so leaving out --blue or --orange means all.
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        options.blue.push_back(item);
        options.orange.push_back(item);
    }
    // Holds names without their values, so "--seed=1" and "--seed 2" count as a repeat. It also
    // tells after the loop whether --grants was typed, which the number cannot show: "--grants
    // 1000" equals the default.
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Arguments are read from left to right and the first result ends the parse: "--help
        // --bad" shows the help, "--bad --help" reports the unknown option.
        if (argument == "--help" || argument == "-h") {
            return ShowHelp{};
        }
        // --help has no row in the table, so without this "--help=x" would be called an unknown
        // option.
        if (argument.rfind("--help=", 0) == 0) {
            return UsageError{"--help takes no value"};
        }
        // rfind from position 0 is a test for a prefix. Only the first equals sign splits:
        // "--module=/a=b" gives the name "--module" and the value "/a=b". Without one, npos makes
        // the name the whole argument.
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const OptionSpec* spec = FindOption(name);
        if (spec == nullptr) {
            return UsageError{(LooksLikeOption(argument) ? "unknown option \"" : "unexpected argument \"") +
                              name + "\"; see --help"};
        }
        if (!given.insert(name).second) {
            return UsageError{name + " is given more than once"};
        }
        // Optional, to tell "--module=" (a value that is empty) from "--module" (no value yet).
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        }
        // "--online=" is refused too, since an empty value is still a value.
        if (spec->valueName == nullptr && value) {
            return UsageError{name + " takes no value"};
        }
        if (spec->valueName != nullptr && !value) {
            // The next argument is taken as the value unless it looks like an option, so "--blue
            // --json" reports the missing list. A value that begins with a dash and a letter can
            // still be given in the form with an equals sign, which skips this test.
            if (i + 1 >= arguments.size() || LooksLikeOption(arguments[i + 1])) {
                return UsageError{name + " needs a value"};
            }
            // Moves i past the value, or the next pass would read it as an argument of its own.
            value = arguments[++i];
        }
        // Comes before apply, so that a refused option's value is not examined first.
        if (spec->withoutRenderer != nullptr && !facts.rendersPictures) {
            return UsageError{name + ": " + spec->withoutRenderer};
        }
        // The first error ends the parse, and options filled only in part are not returned.
        if (auto error = spec->apply(options, value.value_or(""), catalogue)) {
            return UsageError{*error};
        }
    }
    // The window plays until it is closed and shows its own picture.
    if (options.window && (given.count("--grants") || options.json || options.reload || options.settingsPng ||
                           options.windowPng)) {
        return UsageError{
            "--window plays until it is closed: --grants, --json, --reload, --settings-png and "
            "--window-png do not go with it"};
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (options.journal && !options.window) {
        return UsageError{"--journal goes with --window"};
    }
    return options;
}

}  // namespace sandbox
