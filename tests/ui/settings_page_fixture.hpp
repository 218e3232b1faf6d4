#pragma once
// The real module in the stand-in host, with the 22 variables registered by the test the way the load
// sequence registers them, and the host's settings window around the plugin's page.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "plugin/brawlmix1.hpp"
#include "sandbox/pluginsdk/host.hpp"
#include "sandbox/pluginsdk/ui_host.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

// A highlight by name in a test's failure message.
inline void PrintTo(Highlight highlight, std::ostream* out) {
    constexpr const char* names[] = {"None", "Faint", "Selected", "Hovered", "Held"};
    *out << names[static_cast<int>(highlight)];
}

}  // namespace sandbox

namespace pagetest {

inline constexpr int FrameWidth = 720;
inline constexpr int FrameHeight = 420;

// A mix of on and off in both columns.
inline bool SomeOn(selection::TeamSide side, selection::ItemIndex item) {
    return (item * 2 + (side == selection::TeamSide::Orange ? 1 : 0)) % 3 == 0;
}

// Registers every variable except the `missing` ones, "1" where `on` says so.
inline void RegisterVariables(sandbox::Host& host,
                              const std::function<bool(selection::TeamSide, selection::ItemIndex)>& on,
                              const std::set<std::string>& missing = {}) {
    const selection::ItemCatalogue catalogue;
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        for (selection::TeamSide side : {selection::TeamSide::Blue, selection::TeamSide::Orange}) {
            const std::string name = catalogue.variableName(side, item);
            if (missing.count(name) == 0) {
                host.registerVariable({&host, name, on(side, item) ? "1" : "0",
                                       catalogue.variableDescription(side, item), true, true, 0.0f, true,
                                       1.0f, true});
            }
        }
    }
}

class SettingsPageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.loadPlugin(BRAWLMIX_MODULE_PATH));
        plugin = static_cast<Brawlmix1*>(host.plugin());
    }

    // The values of the registered variables among the 22, by name.
    std::map<std::string, std::string> values() const {
        std::map<std::string, std::string> found;
        for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
            for (selection::TeamSide side : {selection::TeamSide::Blue, selection::TeamSide::Orange}) {
                const std::string name = catalogue.variableName(side, item);
                if (auto value = host.variableValue(name)) {
                    found[name] = *value;
                }
            }
        }
        return found;
    }

    sandbox::Host host;
    Brawlmix1* plugin = nullptr;
    const selection::ItemCatalogue catalogue;
    sandbox::UiHost ui{host, FrameWidth, FrameHeight};
};

}  // namespace pagetest
