#include "sandbox/pluginsdk/ui_host.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "sandbox/pluginsdk/page_reader.hpp"

namespace sandbox {

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
// The host's settings window fills the frame and stays where it is.
constexpr ImGuiWindowFlags SettingsWindowFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                                 ImGuiWindowFlags_NoCollapse |
                                                 ImGuiWindowFlags_NoSavedSettings;
constexpr int RgbBytes = 3;
constexpr int RgbaBytes = 4;

}  // namespace

UiHost::UiHost(Host& host, int width, int height)
    : host_(host), width_(width), height_(height), mouseX_(-FLT_MAX), mouseY_(-FLT_MAX) {
    // Rendering needs no window and no video driver: a software renderer drawing into memory.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the window's state goes to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    if (renderer_ != nullptr) {
        ImGui_ImplSDLRenderer_Init(renderer_);
    } else {
        // Frames can still be drawn and read; only writePng has nothing to render with.
        unsigned char* pixels = nullptr;
        int atlasWidth = 0;
        int atlasHeight = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
    }
    ImGui::SetCurrentContext(previous != nullptr ? previous : context_);
}

UiHost::~UiHost() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (renderer_ != nullptr) {
        ImGui_ImplSDLRenderer_Shutdown();
    }
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous != context_ ? previous : nullptr);
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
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
        window->adoptUiContext(reinterpret_cast<std::uintptr_t>(context_));
        window->drawSettingsPage();
    });
}

DrawnPage UiHost::drawFrame(const std::string& title, const std::function<void()>& content) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = FrameSeconds;
    io.MousePos = ImVec2(mouseX_, mouseY_);
    io.MouseDown[0] = mouseDown_;
    if (renderer_ != nullptr) {
        ImGui_ImplSDLRenderer_NewFrame();
    }
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin(title.c_str(), nullptr, SettingsWindowFlags);
    const float pageTop = ImGui::GetCursorScreenPos().y;
    const ImFont& font = *ImGui::GetFont();
    content();
    ImGui::End();
    ImGui::Render();
    const Box frame{0, 0, io.DisplaySize.x, io.DisplaySize.y};
    return ReadPage(*ImGui::GetDrawData(), font, ImGui::GetStyle(), frame, pageTop);
}

DrawnPage UiHost::clickSettingsPage(float x, float y) {
    moveMouse(x, y);
    setMouseButton(false);
    drawSettingsFrame();
    setMouseButton(true);
    drawSettingsFrame();
    setMouseButton(false);
    return drawSettingsFrame();
}

bool UiHost::writePng(const std::string& path) {
    if (renderer_ == nullptr) {
        return false;
    }
    ImGui::SetCurrentContext(context_);
    ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) {
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0x10, 0x10, 0x14, 0xFF);
    SDL_RenderClear(renderer_);
    ImGui_ImplSDLRenderer_RenderDrawData(data);
    SDL_RenderFlush(renderer_);

    // The window covers the frame: the picture needs no alpha channel.
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * RgbBytes);
    SDL_LockSurface(surface_);
    const auto* pixels = static_cast<const unsigned char*>(surface_->pixels);
    for (int y = 0; y < height_; ++y) {
        const unsigned char* pixel = pixels + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        for (int x = 0; x < width_; ++x, pixel += RgbaBytes) {
            rgb.insert(rgb.end(), pixel, pixel + RgbBytes);
        }
    }
    SDL_UnlockSurface(surface_);
    return stbi_write_png(path.c_str(), width_, height_, RgbBytes, rgb.data(), width_ * RgbBytes) != 0;
}

bool RenderSettingsPagePng(Host& host, const std::string& path, int width, int height) {
    if (host.settingsWindow() == nullptr) {
        return false;
    }
    UiHost ui(host, width, height);
    ui.drawSettingsFrame();
    return ui.writePng(path);
}

}  // namespace sandbox
