// SDL2's software renderer drawing into an offscreen surface, through Dear ImGui's SDL renderer
// backend; the pixels go to a PNG by stb.

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <stb_image_write.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sandbox/pluginsdk/frame_renderer.hpp"

namespace sandbox {

namespace {

constexpr int RgbBytes = 3;
constexpr int RgbaBytes = 4;

// Owns the surface and the renderer that draws into it, and keeps Dear ImGui's backend set up for
// as long as it lives. A frame goes from draw data to surface pixels in renderRgba; renderPng
// builds on that.
class SdlFrameRenderer final : public FrameRenderer {
public:
    // Takes ownership of both pointers. Width and height must be the surface's own, because
    // renderRgba copies that many rows and bytes out of it.
    SdlFrameRenderer(SDL_Surface* surface, SDL_Renderer* renderer, int width, int height)
        : surface_(surface), renderer_(renderer), width_(width), height_(height) {
        ImGui_ImplSDLRenderer_Init(renderer_);
    }
    // The order matters: the backend still refers to the renderer, and the renderer draws into the
    // surface, so the surface goes last.
    ~SdlFrameRenderer() override {
        ImGui_ImplSDLRenderer_Shutdown();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // A copy would destroy the same renderer and surface a second time.
    SdlFrameRenderer(const SdlFrameRenderer&) = delete;
    SdlFrameRenderer& operator=(const SdlFrameRenderer&) = delete;

    void newFrame() override { ImGui_ImplSDLRenderer_NewFrame(); }

    std::vector<std::uint8_t> renderRgba(ImDrawData& frame) override {
        // The surface keeps the previous frame's pixels, so each frame starts from an opaque
        // background.
        SDL_SetRenderDrawColor(renderer_, 0x10, 0x10, 0x14, 0xFF);
        SDL_RenderClear(renderer_);
        ImGui_ImplSDLRenderer_RenderDrawData(&frame);
        // SDL may queue draw commands; they must have run before the surface's memory is read
        // directly below.
        SDL_RenderFlush(renderer_);

        const std::size_t rowBytes = static_cast<std::size_t>(width_) * RgbaBytes;
        std::vector<std::uint8_t> rgba(rowBytes * static_cast<std::size_t>(height_));
        SDL_LockSurface(surface_);
        const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
        for (int y = 0; y < height_; ++y) {
            // Copied row by row because the surface's pitch may exceed the packed row. At width
            // 100 a packed row is 400 bytes: row 2 lands at byte 800 but is read from 2 * pitch.
            std::memcpy(rgba.data() + static_cast<std::size_t>(y) * rowBytes,
                        pixels + static_cast<std::ptrdiff_t>(y) * surface_->pitch, rowBytes);
        }
        SDL_UnlockSurface(surface_);
        return rgba;
    }

    std::vector<std::uint8_t> renderPng(ImDrawData& frame) override {
        // The window covers the frame: the picture needs no alpha channel.
        const std::vector<std::uint8_t> rgba = renderRgba(frame);
        std::vector<std::uint8_t> rgb;
        rgb.reserve(rgba.size() / RgbaBytes * RgbBytes);
        for (std::size_t i = 0; i < rgba.size(); i += RgbaBytes) {
            // Takes three bytes and steps over the fourth: at i = 4 it copies bytes 4 to 6 and
            // skips the alpha at 7.
            rgb.insert(rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                       rgba.begin() + static_cast<std::ptrdiff_t>(i + RgbBytes));
        }
        // Encoded in memory: stb's own file writer does not report a failed write.
        std::vector<std::uint8_t> png;
        // stb takes a plain function pointer, so the lambda captures nothing and gets the vector
        // through the context pointer. It appends, so output arriving in several pieces stays in
        // order.
        const auto append = [](void* context, void* data, int size) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
            out.insert(out.end(), bytes, bytes + size);
        };
        // Zero means that the encoding failed; clearing then keeps a partial picture from passing
        // for a whole one.
        if (stbi_write_png_to_func(append, &png, width_, height_, RgbBytes, rgb.data(), width_ * RgbBytes) ==
            0) {
            png.clear();
        }
        return png;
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
        // The surface belongs to this function until the renderer object takes it over, so this
        // early return has to free it.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlFrameRenderer>(surface, renderer, width, height);
}

}  // namespace sandbox
