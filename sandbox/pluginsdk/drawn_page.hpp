#pragma once
// What one frame of the host's settings window showed, read back from what was drawn: the title, the
// text lines and horizontal separators of the page, and the row highlight under each line.

#include <string>
#include <vector>

#include "host/sdk_api.hpp"

namespace sandbox {

// In pixels of the frame, y downwards.
struct Box {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    float centerX() const { return (left + right) / 2; }
    float centerY() const { return (top + bottom) / 2; }
    bool contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }

    bool operator==(const Box&) const = default;
};

// The row colour behind a line: a selected entry, the entry under the mouse, the entry held down, or
// the selected colour fainter than the style has it (the page's own shade for an entry that is off,
// under the mouse or held down).
enum class Highlight { None, Faint, Selected, Hovered, Held };

struct PageElement {
    enum class Kind { Line, Separator, Button };
    Kind kind = Kind::Line;
    std::string text;  // empty for a separator; a button's label
    Box box;           // a button's: its frame
    Highlight highlight = Highlight::None;

    bool operator==(const PageElement&) const = default;
};

struct PLUGINSDK_API DrawnPage {
    std::string title;  // the window's title bar
    // Below the title bar, in drawing order: for two columns, the left one before the right one.
    std::vector<PageElement> elements;

    // The elements as texts, a separator as "---", a button as "[label]".
    std::vector<std::string> outline() const;
    // The lines only, in drawing order.
    std::vector<PageElement> lines() const;

    // The same title and elements: the frames look alike.
    bool operator==(const DrawnPage&) const = default;
};

}  // namespace sandbox
