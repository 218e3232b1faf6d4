// brawlmix-sandbox: a local match played around the real, built module, the way the host loads it and
// the game grants items, showing which items the cars of each team received.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

// A progress bar on stderr, shown only to a person watching (a terminal), once a run has taken longer
// than a second.
class Progress {
public:
    Progress(std::uint64_t total, bool allowed) : total_(total), allowed_(allowed) {}
    ~Progress() {
        if (shown_) {
            std::fprintf(stderr, "\r%*s\r", 60, "");
        }
    }

    void update(std::uint64_t done) {
        const auto now = Clock::now();
        if (!allowed_ || now - start_ < std::chrono::seconds(1) ||
            now - last_ < std::chrono::milliseconds(100)) {
            return;
        }
        last_ = now;
        shown_ = true;
        constexpr int Width = 30;
        const int filled = static_cast<int>(Width * done / std::max<std::uint64_t>(total_, 1));
        std::fprintf(stderr, "\rgrants [%.*s%*s] %3d %%", filled, "##############################",
                     Width - filled, "", static_cast<int>(100 * done / std::max<std::uint64_t>(total_, 1)));
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::uint64_t total_;
    bool allowed_;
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
        {"--settings-png", &options.settingsPng}, {"--journal", &options.journal}};
    for (const auto& [option, path] : files) {
        // "-": the journal on standard output.
        if (*path && **path != "-") {
            if (const auto reason = WhyNotWritable(**path)) {
                std::fprintf(stderr, "brawlmix-sandbox: %s \"%s\": %s\n", option, (*path)->c_str(),
                             reason->c_str());
                return false;
            }
        }
    }
    return true;
}

int Run(const SandboxOptions& options, const ItemCatalogue& catalogue) {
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
    for (ItemIndex item = 0; item < ItemCount; ++item) {
        report.blue.enabled[static_cast<std::size_t>(item)] = match.itemEnabled(TeamSide::Blue, item);
        report.orange.enabled[static_cast<std::size_t>(item)] = match.itemEnabled(TeamSide::Orange, item);
    }
    match.host().clearConsole();
    Progress progress(options.grantsPerTeam, StandardErrorIsTerminal());
    for (std::uint64_t grant = 0; grant < options.grantsPerTeam; ++grant) {
        CountGrant(report.blue, match.grant(0), catalogue);
        CountGrant(report.orange, match.grant(1), catalogue);
        // Count the lines as they come instead of keeping millions of them.
        if (grant % 1024 == 1023) {
            report.grantConsoleLines += match.host().consoleLineCount();
            match.host().clearConsole();
            match.host().clearRequests();
            match.world().clearScriptCalls();
            progress.update(grant + 1);
        }
    }
    report.grantConsoleLines += match.host().consoleLineCount();

    if (options.settingsPng) {
        const auto png = SettingsPagePng(match.host(), 720, 300);
        const auto reason =
            png ? WriteWholeFile(*options.settingsPng,
                                 std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))
                : std::optional<std::string>("the settings page could not be rendered");
        if (reason) {
            std::fprintf(stderr, "brawlmix-sandbox: cannot write %s: %s\n", options.settingsPng->c_str(),
                         reason->c_str());
            return 1;
        }
    }
    return Print(options.json ? ReportJson(report, options, catalogue)
                              : ReportTables(report, options, catalogue));
}

}  // namespace

int main(int argc, char** argv) {
    const ItemCatalogue catalogue;
    const ProgramFacts facts{BRAWLMIX_DEFAULT_MODULE, BuildRendersFrames()};
    const auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue, facts);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        return Print(Usage(catalogue, facts));
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "brawlmix-sandbox: %s\n", error->message.c_str());
        return 2;
    }
    SandboxOptions options = std::get<SandboxOptions>(parsed);
    if (!OutputFilesWritable(options)) {
        return 2;
    }
    options.modulePath = ModuleInCallersFolder(options.modulePath);
    if (!options.seed) {
        options.seed = std::random_device()();
    }
    return options.window ? RunWindow(options, catalogue) : Run(options, catalogue);
}
