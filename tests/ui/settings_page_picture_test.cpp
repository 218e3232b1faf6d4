// The settings page rendered headlessly to a PNG by the host's side of the settings window (builds
// with a frame renderer only).

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <map>
#include <memory>

#include "sandbox/app/window.hpp"
#include "tests/ui/settings_page_fixture.hpp"

namespace {

using pagetest::FrameHeight;
using pagetest::FrameWidth;

// The whole page and little else, as wide as the sandbox window's pane: the picture in the README.
constexpr int PictureWidth = sandbox::HostPaneWidth;
constexpr int PictureHeight = sandbox::SettingsPictureHeight;

class SettingsPagePicture : public pagetest::SettingsPageFixture {};

TEST_F(SettingsPagePicture, RendersTheSettingsPageToAPng) {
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

TEST_F(SettingsPagePicture, RendersNothingWithoutAPluginOrAFrame) {
    const std::string path = BRAWLMIX_TEST_OUTPUT_DIR "/no-settings-page.png";
    std::filesystem::remove(path);
    EXPECT_FALSE(ui.writePng(path));
    host.unloadPlugin();
    EXPECT_FALSE(sandbox::RenderSettingsPagePng(host, path, FrameWidth, FrameHeight));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
