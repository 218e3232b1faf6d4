#pragma once
// The host calls the plugin from code that expects no exception: whatever one step of a call throws
// ends that step there, and the call goes on or returns as after a guard.

#include <utility>

namespace plugin {

// Runs `step`; false when it threw.
template <typename Step>
bool guarded(Step&& step) noexcept {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace plugin
