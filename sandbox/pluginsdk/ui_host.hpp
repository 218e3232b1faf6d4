#pragma once
// The host's side of the settings window: it owns a Dear ImGui context (its own copy of Dear ImGui,
// never shared with a plugin), feeds it the mouse, hands it to the loaded plugin and draws the
// plugin's page in a window of its own, frame by frame. Every frame can be read back as a DrawnPage
// and, where the build has a FrameRenderer, rendered headlessly to a PNG.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdk_api.hpp"
#include "sandbox/pluginsdk/drawn_page.hpp"
#include "sandbox/pluginsdk/frame_renderer.hpp"
#include "sandbox/pluginsdk/host.hpp"

struct ImGuiContext;
struct ImDrawData;

namespace sandbox {

class PLUGINSDK_API UiHost {
public:
    // A settings window filling a frame of `width` by `height` pixels, the mouse outside it.
    UiHost(Host& host, int width, int height);
    ~UiHost();
    UiHost(const UiHost&) = delete;
    UiHost& operator=(const UiHost&) = delete;

    // The frames from now on are `width` by `height` pixels, the settings window filling them.
    void resize(int width, int height);

    // Where the next frames see the mouse, in pixels of the frame, and its left button.
    void moveMouse(float x, float y);
    void moveMouseAway();
    void setMouseButton(bool down);

    // One frame with the loaded plugin's page: the window titled with its settings title, the
    // context handed to it, its page drawn inside. Without a plugin, an empty window "Settings".
    DrawnPage drawSettingsFrame();
    // One frame of a window titled `title` around `content`, which draws with the host's context
    // current; nothing is handed to the plugin.
    DrawnPage drawFrame(const std::string& title, const std::function<void()>& content);
    // A left click at (x, y) over three settings frames: the mouse there, pressed, released. Returns
    // the last, the frame in which the page sees the click.
    DrawnPage clickSettingsPage(float x, float y);
    // How many columns were in effect when the plugin's page returned, in the last settings frame: the
    // window's End() closes what a page leaves open. 0 before the first one.
    int columnsLeftByPage() const { return columnsLeftByPage_; }

    // Renders the last frame drawn: width * height RGBA pixels, row by row; empty when there is no
    // frame yet or the build has no renderer.
    std::vector<std::uint8_t> renderRgba();
    // Renders the last frame drawn as the bytes of a PNG file; none when there is no frame yet or the
    // build has no renderer.
    std::optional<std::vector<std::uint8_t>> renderPng();
    // The same, written to a file; false also when the file cannot be written.
    bool writePng(const std::string& path);

private:
    // The host's context made current and its last frame; null without a frame or a renderer.
    ImDrawData* lastFrame();

    Host& host_;
    float mouseX_;
    float mouseY_;
    bool mouseDown_ = false;
    int columnsLeftByPage_ = 0;
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<FrameRenderer> renderer_;
};

// One frame of the loaded plugin's settings page, mouse away, rendered as a PNG of `width` by `height`
// pixels. None when no plugin is loaded or the build has no renderer.
PLUGINSDK_API std::optional<std::vector<std::uint8_t>> SettingsPagePng(Host& host, int width, int height);
// The same, written to a file; false also when the file cannot be written.
PLUGINSDK_API bool RenderSettingsPagePng(Host& host, const std::string& path, int width, int height);

}  // namespace sandbox
