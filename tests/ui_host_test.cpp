// The host's side of the settings window: its own Dear ImGui, the context it hands to the plugin, and
// the page rendered headlessly to a PNG.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <map>
#include <memory>

#include "tests/settings_page_fixture.hpp"

namespace {

using pagetest::FrameHeight;
using pagetest::FrameWidth;

// The whole page and little else: the picture in the README.
constexpr int PictureWidth = 720;
constexpr int PictureHeight = 288;

class UiHost : public pagetest::SettingsPageFixture {};

TEST_F(UiHost, RendersTheSettingsPageToAPng) {
    pagetest::RegisterVariables(host, pagetest::SomeOn);
    plugin->tablesVerified = true;
    // Kept in the build tree for people to look at.
    const std::string path = BRAWLMIX_TEST_OUTPUT_DIR "/settings-page.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(sandbox::RenderSettingsPagePng(host, path, PictureWidth, PictureHeight));

    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(path.c_str(), &width, &height, &channels, 3), stbi_image_free);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, PictureWidth);
    EXPECT_EQ(height, PictureHeight);
    std::map<std::uint32_t, int> colours;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* pixel = pixels.get() + i * 3;
        ++colours[static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2])];
    }
    // Background, title bar, text, highlighted rows, separators, and the text's smoothed edges.
    EXPECT_GE(colours.size(), 6u);
    int mostCommon = 0;
    for (const auto& [colour, count] : colours) {
        mostCommon = std::max(mostCommon, count);
    }
    EXPECT_LT(mostCommon, width * height * 95 / 100);
}

TEST_F(UiHost, RendersNothingWithoutAPluginOrAFrame) {
    const std::string path = BRAWLMIX_TEST_OUTPUT_DIR "/no-settings-page.png";
    std::filesystem::remove(path);
    EXPECT_FALSE(ui.writePng(path));
    host.unloadPlugin();
    EXPECT_FALSE(sandbox::RenderSettingsPagePng(host, path, FrameWidth, FrameHeight));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(UiHostLibrary, KeepsItsDearImGuiToItself) {
    // The library the host's side lives in, as the module would see it.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&sandbox::RenderSettingsPagePng), &info), 0);
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    for (const char* symbol :
         {"GImGui", "_ZN5ImGui13CreateContextEP11ImFontAtlas", "_ZN5ImGui17SetCurrentContextEP12ImGuiContext",
          "_ZN5ImGui7ColumnsEiPKcb", "_Z26ImGui_ImplSDLRenderer_InitP12SDL_Renderer", "stbi_write_png"}) {
        EXPECT_EQ(dlsym(library, symbol), nullptr) << symbol;
    }
    dlclose(library);
}

TEST_F(UiHost, ThePluginDrawsOnlyIntoTheContextItIsHanded) {
    pagetest::RegisterVariables(host, pagetest::SomeOn);
    // Each host window has its own context; the page follows the one handed over last.
    sandbox::UiHost other(host, FrameWidth, FrameHeight);
    const auto whole = ui.drawSettingsFrame().outline();
    EXPECT_EQ(whole.size(), 2u + 1u + 1u + 2u * ItemCount + 1u + 2u);
    EXPECT_EQ(other.drawSettingsFrame().outline(), whole);
    EXPECT_EQ(ui.drawSettingsFrame().outline(), whole);
}

TEST_F(UiHost, TheModuleHasNoContextUntilOneIsHanded) {
    // A process of its own, in which nothing was handed to the module before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pagetest::RegisterVariables(host, pagetest::SomeOn);
    // The host's context is current in the host's Dear ImGui, never in the module's.
    EXPECT_DEATH(ui.drawFrame("Brawl Mix", [this] { host.settingsWindow()->drawSettingsPage(); }), "");
}

}  // namespace
