// The Windows build has no SDL2 (Debian has none for Windows targets), so no window.

#include <cstdio>

#include "sandbox/app/window.hpp"

namespace sandbox {

int RunWindow(const SandboxOptions&, const selection::ItemCatalogue&) {
    std::fputs(
        "brawlmix-sandbox: --window: the window is not available in this build (it needs SDL2); "
        "the Linux build has it\n",
        stderr);
    return 2;
}

std::optional<std::vector<std::uint8_t>> WindowPng(Match&, const MatchReport&, const SandboxOptions&,
                                                   const selection::ItemCatalogue&) {
    return std::nullopt;
}

}  // namespace sandbox
