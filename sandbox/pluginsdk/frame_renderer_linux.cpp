// SDL2's software renderer drawing into an offscreen surface, through Dear ImGui's SDL renderer
// backend; the pixels go to a PNG by stb.

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <cstddef>
#include <vector>

#include "sandbox/pluginsdk/frame_renderer.hpp"

namespace sandbox {

namespace {

constexpr int RgbBytes = 3;
constexpr int RgbaBytes = 4;

class SdlFrameRenderer final : public FrameRenderer {
public:
    SdlFrameRenderer(SDL_Surface* surface, SDL_Renderer* renderer, int width, int height)
        : surface_(surface), renderer_(renderer), width_(width), height_(height) {
        ImGui_ImplSDLRenderer_Init(renderer_);
    }
    ~SdlFrameRenderer() override {
        ImGui_ImplSDLRenderer_Shutdown();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SdlFrameRenderer(const SdlFrameRenderer&) = delete;
    SdlFrameRenderer& operator=(const SdlFrameRenderer&) = delete;

    void newFrame() override { ImGui_ImplSDLRenderer_NewFrame(); }

    bool writePng(ImDrawData& frame, const std::string& path) override {
        SDL_SetRenderDrawColor(renderer_, 0x10, 0x10, 0x14, 0xFF);
        SDL_RenderClear(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(&frame);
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

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    int width_;
    int height_;
};

}  // namespace

bool BuildRendersFrames() {
    return true;
}

std::unique_ptr<FrameRenderer> FrameRenderer::Create(int width, int height) {
    // Rendering needs no window and no video driver: a software renderer drawing into memory.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlFrameRenderer>(surface, renderer, width, height);
}

}  // namespace sandbox
