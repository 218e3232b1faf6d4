// brawlmix-sandbox: a local match played around the real, built module, the way the host loads it and
// the game grants items, showing which items the cars of each team received.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sandbox/app/live_match.hpp"
#include "sandbox/app/options.hpp"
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

// A progress bar on stderr, shown only once a run has taken longer than a second.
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

int Run(const SandboxOptions& options, const ItemCatalogue& catalogue) {
    Match match({options.modulePath, WorldOptions{options.build}, options.online});
    if (!LoadWithChoices(match, options)) {
        return 1;
    }
    if (options.reload) {
        match.unload();
        match.load();
    }

    MatchReport report;
    report.load = TableStatusName(match.loadOutcome());
    report.loadConsole = match.loadConsole();
    match.host().clearConsole();
    Progress progress(options.grantsPerTeam, !options.json || StandardErrorIsTerminal());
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

    if (options.settingsPng && !RenderSettingsPagePng(match.host(), *options.settingsPng, 720, 300)) {
        std::fprintf(stderr, "brawlmix-sandbox: cannot write %s\n", options.settingsPng->c_str());
        return 1;
    }
    const std::string output =
        options.json ? ReportJson(report, catalogue) : ReportTables(report, options, catalogue);
    std::fputs(output.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ItemCatalogue catalogue;
    const auto parsed =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue, BRAWLMIX_DEFAULT_MODULE);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::fputs(Usage(catalogue).c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "brawlmix-sandbox: %s\n", error->message.c_str());
        return 2;
    }
    const auto& options = std::get<SandboxOptions>(parsed);
    return options.window ? RunWindow(options, catalogue) : Run(options, catalogue);
}
