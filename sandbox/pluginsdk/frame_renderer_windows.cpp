/*
 * Supplies the build without a renderer: Create returns null for any size.
 */
#include "sandbox/pluginsdk/frame_renderer.hpp"

namespace sandbox {

bool BuildRendersFrames() {
    return false;
}

std::unique_ptr<FrameRenderer> FrameRenderer::Create(int, int) {
    return nullptr;
}

}  // namespace sandbox
