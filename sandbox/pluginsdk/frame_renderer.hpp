#pragma once
// Renders a Dear ImGui context's frames headlessly, in memory, and writes them as PNG files. The
// Linux build renders with SDL2's software renderer; the Windows build has no renderer (Debian has
// no SDL2 for Windows targets): its frames are drawn and read back, never rendered.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/sdk_api.hpp"

struct ImDrawData;

namespace sandbox {

// Whether this build renders at all; on Linux a renderer can still fail to be made.
PLUGINSDK_API bool BuildRendersFrames();

class FrameRenderer {
public:
    // A renderer for frames of `width` by `height` pixels, bound to the current Dear ImGui context
    // (which must stay current for every call, the destructor included). Null when this build has
    // no renderer or it cannot be made.
    static std::unique_ptr<FrameRenderer> Create(int width, int height);
    virtual ~FrameRenderer() = default;

    // Before each ImGui::NewFrame.
    virtual void newFrame() = 0;
    // Renders the frame: width * height pixels of four bytes, red, green, blue, alpha, row by row.
    virtual std::vector<std::uint8_t> renderRgba(ImDrawData& frame) = 0;
    // Renders the frame as the bytes of a PNG file; empty when it cannot be encoded.
    virtual std::vector<std::uint8_t> renderPng(ImDrawData& frame) = 0;
};

}  // namespace sandbox
