// The host's side of the settings window: its own Dear ImGui and the context it hands to the plugin.

#include <gtest/gtest.h>

#include "sandbox/pluginsdk/module_loader.hpp"
#include "tests/support/platform.hpp"
#include "tests/ui/settings_page_fixture.hpp"

namespace {

using pagetest::FrameHeight;
using pagetest::FrameWidth;

class UiHost : public pagetest::SettingsPageFixture {};

TEST(UiHostLibrary, KeepsItsDearImGuiToItself) {
    // The library the host's side lives in, as the module would see it.
    void* library =
        sandbox::OpenModuleContaining(reinterpret_cast<const void*>(&sandbox::RenderSettingsPagePng));
    ASSERT_NE(library, nullptr);
    for (const char* symbol :
         {"GImGui", "_ZN5ImGui13CreateContextEP11ImFontAtlas", "_ZN5ImGui17SetCurrentContextEP12ImGuiContext",
          "_ZN5ImGui7ColumnsEiPKcb", "_Z26ImGui_ImplSDLRenderer_InitP12SDL_Renderer", "stbi_write_png"}) {
        EXPECT_EQ(sandbox::ModuleSymbol(library, symbol), nullptr) << symbol;
    }
    sandbox::CloseModule(library);
}

TEST_F(UiHost, ThePluginDrawsOnlyIntoTheContextItIsHanded) {
    pagetest::RegisterVariables(host, pagetest::SomeOn);
    // Each host window has its own context; the page follows the one handed over last.
    sandbox::UiHost other(host, FrameWidth, FrameHeight);
    const auto whole = ui.drawSettingsFrame().outline();
    // Titles, warning, separator, switches, separator, credits, separator, the three lines of a plugin
    // that stands aside and the last grant's, six buttons.
    EXPECT_EQ(whole.size(), 2u + 1u + 1u + 2u * selection::ItemCount + 1u + 2u + 1u + 4u + 6u);
    EXPECT_EQ(other.drawSettingsFrame().outline(), whole);
    EXPECT_EQ(ui.drawSettingsFrame().outline(), whole);
}

TEST_F(UiHost, TheModuleHasNoContextUntilOneIsHanded) {
    // A process of its own, in which nothing was handed to the module before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pagetest::RegisterVariables(host, pagetest::SomeOn);
    ASSERT_NE(host.settingsWindow(), nullptr);
    // The host's context is current in the host's Dear ImGui, never in the module's: the page's first
    // call reads through the module's null context pointer.
    EXPECT_DEATH(
        {
            testing_support::ReportFaults();
            ui.drawFrame("Brawl Mix", [this] { host.settingsWindow()->drawSettingsPage(); });
        },
        "a null pointer's field");
}

}  // namespace
