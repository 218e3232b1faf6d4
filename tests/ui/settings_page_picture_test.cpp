// The settings page rendered headlessly to a PNG by the host's side of the settings window (builds
// with a frame renderer only).

#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// --- switches on the drawn pixels ------------------------------------------------------------------

using Rgb = std::array<int, 3>;

// The colour at (x, y) of a frame rendered as RGBA, as wide as the fixture's frames.
Rgb PixelAt(const std::vector<std::uint8_t>& rgba, float x, float y) {
    const std::size_t at = (static_cast<std::size_t>(y) * FrameWidth + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

int Distance(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(SettingsPagePicture, AnOnSwitchStandsOutMoreThanAnOffOneInEveryState) {
    using selection::TeamSide;
    // Item 0 on and item 1 off, in both columns.
    pagetest::RegisterVariables(host, [](TeamSide, selection::ItemIndex item) { return item == 0; });
    plugin->tablesVerified = true;
    const auto find = [](const sandbox::DrawnPage& page, const std::string& text, int nth) {
        for (const auto& element : page.elements) {
            if (element.text == text && nth-- == 0) {
                return element;
            }
        }
        ADD_FAILURE() << text << " not drawn";
        return sandbox::PageElement{};
    };
    ui.moveMouseAway();
    const sandbox::DrawnPage page = ui.drawSettingsFrame();
    const std::vector<std::uint8_t> first = ui.renderRgba();
    ASSERT_EQ(first.size(), std::size_t{FrameWidth} * FrameHeight * 4);
    // The window's own background, beside the first column's title.
    const sandbox::Box title = find(page, "Blue team items", 0).box;
    const Rgb background = PixelAt(first, title.right + 12, title.centerY());

    enum class Pointer { Away, Over, Held };
    struct Drawn {
        const char* name;
        bool on;
        Pointer pointer;
        sandbox::Highlight read;  // what the host's reader tells of it
        int distance = 0;
    };
    std::vector<Drawn> drawn = {
        {"on", true, Pointer::Away, sandbox::Highlight::Selected},
        {"on, pointed at", true, Pointer::Over, sandbox::Highlight::Hovered},
        {"on, held down", true, Pointer::Held, sandbox::Highlight::Held},
        {"off", false, Pointer::Away, sandbox::Highlight::None},
        {"off, pointed at", false, Pointer::Over, sandbox::Highlight::Faint},
        {"off, held down", false, Pointer::Held, sandbox::Highlight::Faint},
    };
    for (const int column : {0, 1}) {
        for (Drawn& d : drawn) {
            SCOPED_TRACE(std::string(column == 0 ? "blue " : "orange ") + d.name);
            const std::string text = catalogue.displayNames[d.on ? 0 : 1];
            const sandbox::Box box = find(page, text, column).box;
            // In the row's fill, clear of the text.
            const float x = box.right + 12;
            const float y = box.centerY();
            ui.moveMouseAway();
            ui.setMouseButton(false);
            ui.drawSettingsFrame();
            if (d.pointer != Pointer::Away) {
                ui.moveMouse(x, y);
                ui.drawSettingsFrame();
                ui.setMouseButton(d.pointer == Pointer::Held);
            }
            const sandbox::DrawnPage frame = ui.drawSettingsFrame();
            EXPECT_EQ(find(frame, text, column).highlight, d.read);
            d.distance = Distance(PixelAt(ui.renderRgba(), x, y), background);
            // Let go away from the switch: no click.
            ui.moveMouseAway();
            ui.drawSettingsFrame();
            ui.setMouseButton(false);
            ui.drawSettingsFrame();
        }
        // An off switch at rest has no fill; under the pointer it shows, and every state of an on switch
        // stands out from the background at least half again as far as any state of an off one.
        EXPECT_EQ(drawn[3].distance, 0);
        EXPECT_GT(drawn[4].distance, 0);
        for (const Drawn& on : drawn) {
            for (const Drawn& off : drawn) {
                if (on.on && !off.on) {
                    EXPECT_GE(on.distance * 2, off.distance * 3) << on.name << " against " << off.name;
                }
            }
        }
    }
    // No pointer and no release over a switch changed a variable.
    for (const auto& [name, value] : values()) {
        EXPECT_EQ(value, name.find("BallSpring") != std::string::npos ? "1" : "0") << name;
    }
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
