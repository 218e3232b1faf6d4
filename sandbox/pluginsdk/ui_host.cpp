/*
 * Drives a private Dear ImGui context with no window on screen. The mouse setters only store
 * values; drawFrame copies them into the context, draws the caller's content in one window that
 * fills the frame, and passes the resulting draw data to ReadPage. The rendering calls work from
 * the draw data the context keeps, so a frame has to be drawn before them. The constructor, the
 * destructor and resize put the caller's current context back, while drawFrame and lastFrame leave
 * the host's own context current.
 */
#include "sandbox/pluginsdk/ui_host.hpp"

#include <imgui.h>

#include <cfloat>
#include <cstdint>
#include <fstream>

#include "sandbox/pluginsdk/page_reader.hpp"

namespace sandbox {

namespace {

// A fixed step keeps ImGui's clock independent of real time. Two clickSettingsPage calls in a row
// press three frames apart, 0.05 s, which is within ImGui's default double-click time of 0.3 s.
constexpr float FrameSeconds = 1.0f / 60.0f;
// The host's settings window fills the frame and stays where it is.
constexpr ImGuiWindowFlags SettingsWindowFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                                 ImGuiWindowFlags_NoCollapse |
                                                 ImGuiWindowFlags_NoSavedSettings;

// Without an image the file is not even opened, so one already at the path stays untouched. A
// failed open, write or flush each leaves the stream failed, and closing first brings a flush
// error out before the single check.
bool WritePng(const std::optional<std::vector<std::uint8_t>>& png, const std::string& path) {
    if (!png) {
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    file.close();
    return !file.fail();
}

}  // namespace

// ImGui takes -FLT_MAX as "no mouse". CreateContext makes the new context current only when there
// was none, hence the explicit switch.
UiHost::UiHost(Host& host, int width, int height) : host_(host), mouseX_(-FLT_MAX), mouseY_(-FLT_MAX) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the window's state goes to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // The dark style paints a hovered button in the colour of a held row; a shade apart, a frame read
    // back tells the two apart.
    ImGui::GetStyle().Colors[ImGuiCol_ButtonHovered].w = 0.9f;
    renderer_ = FrameRenderer::Create(width, height);
    if (renderer_ == nullptr) {
        // Frames can still be drawn and read; only writePng has nothing to render with.
        unsigned char* pixels = nullptr;
        int atlasWidth = 0;
        int atlasHeight = 0;
        // The pixels go unused; the call is made because it builds the font atlas, which NewFrame
        // needs.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
    }
    ImGui::SetCurrentContext(previous != nullptr ? previous : context_);
}

// The renderer goes first, while its context is still alive and current. If the host's context was
// the current one, null is set instead of a pointer to the destroyed context.
UiHost::~UiHost() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    renderer_.reset();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous != context_ ? previous : nullptr);
}

void UiHost::resize(int width, int height) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    if (renderer_ != nullptr) {
        // The old renderer is released before the new one is created, so the two never exist
        // together. A host that started without a renderer stays without one.
        renderer_.reset();
        renderer_ = FrameRenderer::Create(width, height);
    }
    ImGui::SetCurrentContext(previous != nullptr ? previous : context_);
}

void UiHost::moveMouse(float x, float y) {
    mouseX_ = x;
    mouseY_ = y;
}

void UiHost::moveMouseAway() {
    moveMouse(-FLT_MAX, -FLT_MAX);
}

void UiHost::setMouseButton(bool down) {
    mouseDown_ = down;
}

DrawnPage UiHost::drawSettingsFrame() {
    BakkesMod::Plugin::PluginSettingsWindow* window = host_.settingsWindow();
    if (window == nullptr) {
        return drawFrame("Settings", [] {});
    }
    return drawFrame(window->getSettingsTitle(), [this, window] {
        // Done before the page draws, in each frame: a plugin with its own copy of Dear ImGui has
        // its own current-context pointer.
        window->adoptUiContext(reinterpret_cast<std::uintptr_t>(context_));
        window->drawSettingsPage();
        // Has to be read here, before drawFrame calls End. ImGui reports 1 when no columns are
        // open.
        columnsLeftByPage_ = ImGui::GetColumnsCount();
    });
}

DrawnPage UiHost::drawFrame(const std::string& title, const std::function<void()>& content) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = FrameSeconds;
    io.MousePos = ImVec2(mouseX_, mouseY_);
    io.MouseDown[0] = mouseDown_;
    if (renderer_ != nullptr) {
        renderer_->newFrame();
    }
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin(title.c_str(), nullptr, SettingsWindowFlags);
    // Straight after Begin the cursor stands where the content starts; content() moves it, so it
    // is read first.
    const float pageTop = ImGui::GetCursorScreenPos().y;
    const ImFont& font = *ImGui::GetFont();
    content();
    ImGui::End();
    ImGui::Render();
    const Box frame{0, 0, io.DisplaySize.x, io.DisplaySize.y};
    return ReadPage(*ImGui::GetDrawData(), font, ImGui::GetStyle(), frame, pageTop);
}

// ImGui finds clicks by comparing the button between frames. The first frame has it up, so the
// second is a new press even if the button was held before; a standard button fires on the release
// in the third. The mouse stays at (x, y) afterwards.
DrawnPage UiHost::clickSettingsPage(float x, float y) {
    moveMouse(x, y);
    setMouseButton(false);
    drawSettingsFrame();
    setMouseButton(true);
    drawSettingsFrame();
    setMouseButton(false);
    return drawSettingsFrame();
}

// The draw data belongs to the context and holds only until its next NewFrame.
ImDrawData* UiHost::lastFrame() {
    if (renderer_ == nullptr) {
        return nullptr;
    }
    ImGui::SetCurrentContext(context_);
    return ImGui::GetDrawData();
}

std::vector<std::uint8_t> UiHost::renderRgba() {
    ImDrawData* frame = lastFrame();
    // A non-null frame also means there is a renderer, since lastFrame returns null without one.
    return frame != nullptr ? renderer_->renderRgba(*frame) : std::vector<std::uint8_t>();
}

std::optional<std::vector<std::uint8_t>> UiHost::renderPng() {
    ImDrawData* frame = lastFrame();
    std::vector<std::uint8_t> png =
        frame != nullptr ? renderer_->renderPng(*frame) : std::vector<std::uint8_t>();
    // Empty output from the renderer is treated like a missing frame, so WritePng has one case to
    // test.
    if (png.empty()) {
        return std::nullopt;
    }
    return png;
}

bool UiHost::writePng(const std::string& path) {
    return WritePng(renderPng(), path);
}

std::optional<std::vector<std::uint8_t>> SettingsPagePng(Host& host, int width, int height) {
    // Without this check the empty "Settings" window would be rendered as if it were a page.
    if (host.settingsWindow() == nullptr) {
        return std::nullopt;
    }
    UiHost ui(host, width, height);
    ui.drawSettingsFrame();
    return ui.renderPng();
}

bool RenderSettingsPagePng(Host& host, const std::string& path, int width, int height) {
    return WritePng(SettingsPagePng(host, width, height), path);
}

}  // namespace sandbox
