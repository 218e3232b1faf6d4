// brawlmix-sandbox: a local match played around the real, built module, the way the host loads it and
// the game grants items, showing which items the cars of each team received.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sandbox/app/live_match.hpp"
#include "sandbox/app/options.hpp"
#include "sandbox/app/output_file.hpp"
#include "sandbox/app/report.hpp"
#include "sandbox/app/terminal.hpp"
#include "sandbox/app/window.hpp"
#include "sandbox/match/match.hpp"
#include "sandbox/pluginsdk/ui_host.hpp"

#ifndef BRAWLMIX_DEFAULT_MODULE
#define BRAWLMIX_DEFAULT_MODULE "libbrawlmix.so"
#endif

namespace {

using namespace sandbox;

// How long a run plays before its progress bar appears: a second, or BRAWLMIX_PROGRESS_DELAY_MS
// milliseconds (for tests and developers: 0 shows it at once on any machine); none when that is not a
// whole number of milliseconds from 0 to a day's.
constexpr const char* ProgressDelayVariable = "BRAWLMIX_PROGRESS_DELAY_MS";
constexpr std::uint32_t MaxProgressDelayMs = 86'400'000;

std::optional<std::chrono::milliseconds> ProgressDelay() {
    const char* const text = std::getenv(ProgressDelayVariable);
    if (text == nullptr) {
        return std::chrono::seconds(1);
    }
    const std::string_view digits(text);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value > MaxProgressDelayMs) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(value);
}

// A progress bar on stderr, shown only to a person watching (a terminal), once a run has taken longer
// than `delay`.
class Progress {
public:
    Progress(std::uint64_t total, bool allowed, std::chrono::milliseconds delay)
        : total_(total), allowed_(allowed), delay_(delay) {}
    ~Progress() { clear(); }

    void update(std::uint64_t done) {
        const auto now = Clock::now();
        // Redrawn at most ten times a second once it shows.
        if (!allowed_ || now - start_ < delay_ || (shown_ && now - last_ < std::chrono::milliseconds(100))) {
            return;
        }
        last_ = now;
        show(done);
    }
    // The last grant played: a bar that is showing reaches 100 %.
    void finish() {
        if (shown_) {
            show(total_);
        }
    }
    // Before anything else is written where the bar is.
    void clear() {
        if (shown_) {
            std::fprintf(stderr, "\r%*s\r", 60, "");
            std::fflush(stderr);
            shown_ = false;
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    void show(std::uint64_t done) {
        shown_ = true;
        constexpr int Width = 30;
        const std::uint64_t total = std::max<std::uint64_t>(total_, 1);
        const int filled = static_cast<int>(Width * done / total);
        std::fprintf(stderr, "\rgrants [%.*s%*s] %3d %%", filled, "##############################",
                     Width - filled, "", static_cast<int>(100 * done / total));
        std::fflush(stderr);
    }

    std::uint64_t total_;
    bool allowed_;
    std::chrono::milliseconds delay_;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
};

// Standard output may be a full disk or a closed pipe: that is a failure, not a report.
int Print(const std::string& text) {
    if (const auto reason = WriteStandardOutput(text)) {
        std::fprintf(stderr, "brawlmix-sandbox: cannot write to standard output: %s\n", reason->c_str());
        return 1;
    }
    return 0;
}

// The report on standard error, when standard output carries the picture.
int PrintToStandardError(const std::string& text) {
    if (std::fputs(text.c_str(), stderr) < 0 || std::fflush(stderr) != 0) {
        return 1;
    }
    return 0;
}

// A module name without a folder is a file in the caller's folder, as any file argument is; the
// loader would search its library path for it.
std::string ModuleInCallersFolder(const std::string& path) {
    if (path.find_first_of("/\\") != std::string::npos) {
        return path;
    }
    std::error_code error;
    const auto folder = std::filesystem::current_path(error);
    return error ? path : (folder / path).string();
}

// The files the program will write, checked before a match that may run for minutes; false (with
// the system's reason on standard error) when one cannot be written.
bool OutputFilesWritable(const SandboxOptions& options) {
    const std::pair<const char*, const std::optional<std::string>*> files[] = {
        {"--settings-png", &options.settingsPng},
        {"--window-png", &options.windowPng},
        {"--journal", &options.journal}};
    for (const auto& [option, path] : files) {
        // "-": standard output.
        if (*path && **path != "-") {
            if (const auto reason = WhyNotWritable(**path)) {
                std::fprintf(stderr, "brawlmix-sandbox: %s \"%s\": %s\n", option, (*path)->c_str(),
                             reason->c_str());
                return false;
            }
        }
    }
    // Both pictures would be written beside the one place and moved there in turn: one would be lost.
    if (options.settingsPng && options.windowPng && *options.settingsPng != "-") {
        std::error_code settingsError;
        std::error_code windowError;
        const auto settings =
            std::filesystem::weakly_canonical(std::filesystem::absolute(*options.settingsPng), settingsError);
        const auto window =
            std::filesystem::weakly_canonical(std::filesystem::absolute(*options.windowPng), windowError);
        if (!settingsError && !windowError && settings == window) {
            std::fprintf(stderr,
                         "brawlmix-sandbox: --settings-png and --window-png name the same file \"%s\"\n",
                         options.windowPng->c_str());
            return false;
        }
    }
    return true;
}

std::string_view Bytes(const std::optional<std::vector<std::uint8_t>>& png) {
    return png ? std::string_view(reinterpret_cast<const char*>(png->data()), png->size())
               : std::string_view();
}

int Run(const SandboxOptions& options, const selection::ItemCatalogue& catalogue,
        std::chrono::milliseconds progressDelay) {
    Match match(MatchOptionsFor(options));
    if (!LoadWithChoices(match, options)) {
        return 2;
    }
    if (options.reload) {
        match.unload();
        match.load();
    }

    MatchReport report;
    report.load = TableStatusName(match.loadOutcome());
    report.loadConsole = match.loadConsole();
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        report.blue.enabled[static_cast<std::size_t>(item)] =
            match.itemEnabled(selection::TeamSide::Blue, item);
        report.orange.enabled[static_cast<std::size_t>(item)] =
            match.itemEnabled(selection::TeamSide::Orange, item);
    }
    match.host().clearConsole();
    // The window's picture shows the console's last lines; the counted match keeps none otherwise.
    const auto keepConsoleTail = [&] {
        if (options.windowPng) {
            report.consoleTail = ConsoleTail(std::move(report.consoleTail), match.host().consoleLines());
        }
    };
    Progress progress(options.grantsPerTeam, StandardErrorIsTerminal(), progressDelay);
    for (std::uint64_t grant = 0; grant < options.grantsPerTeam; ++grant) {
        CountGrant(report.blue, match.grant(0), catalogue);
        CountGrant(report.orange, match.grant(1), catalogue);
        // Count the lines as they come instead of keeping millions of them.
        if (grant % 1024 == 1023) {
            report.grantConsoleLines += match.host().consoleLineCount();
            keepConsoleTail();
            match.host().clearConsole();
            match.host().clearRequests();
            match.world().clearScriptCalls();
            progress.update(grant + 1);
        }
    }
    report.grantConsoleLines += match.host().consoleLineCount();
    keepConsoleTail();
    report.gameDraws = match.world().ownDraws();
    progress.finish();

    // The pictures are written beside their places and moved there once the report is out: a failed
    // run leaves a file already there as it was.
    ReplacingFile picture;
    ReplacingFile windowPicture;
    const bool pictureOnStandardOutput = options.settingsPng == "-";
    std::optional<std::string> failed;
    std::string failedPath;
    if (options.settingsPng) {
        const auto png = SettingsPagePng(match.host(), HostPaneWidth, SettingsPictureHeight);
        failedPath = pictureOnStandardOutput ? "the picture to standard output" : *options.settingsPng;
        failed = !png ? std::optional<std::string>("the settings page could not be rendered")
                 : pictureOnStandardOutput ? WriteStandardOutput(Bytes(png))
                                           : picture.write(*options.settingsPng, Bytes(png));
    }
    if (options.windowPng && !failed) {
        const auto png = WindowPng(match, report, options, catalogue);
        failedPath = *options.windowPng;
        failed = !png ? std::optional<std::string>("the window could not be drawn")
                      : windowPicture.write(*options.windowPng, Bytes(png));
    }
    progress.clear();
    if (failed) {
        std::fprintf(stderr, "brawlmix-sandbox: cannot write %s: %s\n", failedPath.c_str(), failed->c_str());
        return 1;
    }
    const std::string text =
        options.json ? ReportJson(report, options, catalogue) : ReportTables(report, options, catalogue);
    if (const int status = pictureOnStandardOutput ? PrintToStandardError(text) : Print(text); status != 0) {
        return status;
    }
    for (auto& [file, path] :
         {std::pair{&picture, &options.settingsPng}, std::pair{&windowPicture, &options.windowPng}}) {
        if (const auto reason = file->commit()) {
            std::fprintf(stderr, "brawlmix-sandbox: cannot write %s: %s\n", (*path)->c_str(),
                         reason->c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const selection::ItemCatalogue catalogue;
    const ProgramFacts facts{BRAWLMIX_DEFAULT_MODULE, BuildRendersFrames()};
    const auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue, facts);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        return Print(Usage(catalogue, facts));
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "brawlmix-sandbox: %s\n", error->message.c_str());
        return 2;
    }
    const auto progressDelay = ProgressDelay();
    if (!progressDelay) {
        std::fprintf(stderr,
                     "brawlmix-sandbox: %s must be a whole number of milliseconds from 0 to %u, not \"%s\"\n",
                     ProgressDelayVariable, static_cast<unsigned>(MaxProgressDelayMs),
                     std::getenv(ProgressDelayVariable));
        return 2;
    }
    SandboxOptions options = std::get<SandboxOptions>(parsed);
    // As compressors do: a picture's bytes are no text for a person to read.
    if (options.settingsPng == "-" && StandardOutputIsTerminal()) {
        std::fputs(
            "brawlmix-sandbox: --settings-png -: standard output is a terminal, which would show the "
            "PNG's bytes; redirect it to a file or a pipe, or give a file name\n",
            stderr);
        return 2;
    }
    if (!OutputFilesWritable(options)) {
        return 2;
    }
    options.modulePath = ModuleInCallersFolder(options.modulePath);
    if (!options.seed) {
        options.seed = std::random_device()();
    }
    return options.window ? RunWindow(options, catalogue) : Run(options, catalogue, *progressDelay);
}
