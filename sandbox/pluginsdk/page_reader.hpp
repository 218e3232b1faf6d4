#pragma once
// Reads a frame's draw data back into a DrawnPage: text from the glyph quads, matched to the font's
// glyphs by their texture coordinates; separators and row highlights by their colours.

#include <imgui.h>

#include "sandbox/pluginsdk/drawn_page.hpp"

namespace sandbox {

// `window` is the host window's rectangle; its page starts at `pageTop`, the title bar is above it.
DrawnPage ReadPage(const ImDrawData& data, const ImFont& font, const ImGuiStyle& style, const Box& window,
                   float pageTop);

}  // namespace sandbox
