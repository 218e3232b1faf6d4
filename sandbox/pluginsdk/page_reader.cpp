// Reading a frame back from its triangles.
//   1. shapes: triangles joined by shared vertices (a glyph, a filled rectangle, a line), in drawing order
//   2. glyphs: four-vertex shapes whose texture corner is a glyph's corner in the font atlas
//   3. lines: glyphs that continue each other on one baseline, spaces recovered from the gaps
//   4. separators, highlights and buttons: thin horizontal shapes and filled rectangles of the style's
//      colours, or of fainter shades of its selected colour; a line inside a button's frame is its label

#include "sandbox/pluginsdk/page_reader.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

namespace sandbox {

namespace {

// Two labels on one row (the two column titles) are far more than this apart.
constexpr int MaxSpacesInLine = 3;
// Drawn coordinates are floats from the same arithmetic; this absorbs rounding only.
constexpr float Tolerance = 0.5f;
// A separator is a one-pixel line with its anti-aliasing fringe, across the window or a column. The
// border of a column without rows is a stub a few pixels wide.
constexpr float MaxSeparatorHeight = 4.0f;
constexpr float MinSeparatorWidth = 16.0f;

using Shape = std::vector<const ImDrawVert*>;

// Union-find over the vertex indices of one draw list. Each vertex starts as its own root; two
// vertices belong to the same shape exactly when find gives the same root for both.
class VertexSets {
public:
    explicit VertexSets(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0u); }
    std::size_t find(std::size_t vertex) {
        while (parent_[vertex] != vertex) {
            // Points the vertex at its grandparent while walking up, which shortens later walks. A
            // root is its own parent, so the step never leaves the set.
            parent_[vertex] = parent_[parent_[vertex]];
            vertex = parent_[vertex];
        }
        return vertex;
    }
    // Hangs one root under the other. If both are already in one set, the root is just written to
    // itself.
    void join(std::size_t a, std::size_t b) { parent_[find(a)] = find(b); }

private:
    std::vector<std::size_t> parent_;
};

// Works in two passes: the first joins the corners of every triangle, the second gathers vertices
// by root. Shapes come out in the order of their first drawn vertex, and each holds at least one
// vertex, which read relies on when it takes the front one.
std::vector<Shape> ShapesOf(const ImDrawList& list) {
    const auto vertexCount = static_cast<std::size_t>(list.VtxBuffer.Size);
    VertexSets sets(vertexCount);
    std::vector<std::size_t> drawn;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        // A command with a callback carries no triangles to read.
        if (command.UserCallback != nullptr) {
            continue;
        }
        for (unsigned int k = 0; k + 2 < command.ElemCount; k += 3) {
            std::size_t corners[3];
            for (unsigned int c = 0; c < 3; ++c) {
                // Indices are relative to the command's own vertex offset. Without adding it,
                // commands with different offsets would seem to share vertices and their shapes
                // would merge.
                corners[c] = command.VtxOffset + list.IdxBuffer[static_cast<int>(command.IdxOffset + k + c)];
                drawn.push_back(corners[c]);
            }
            sets.join(corners[0], corners[1]);
            sets.join(corners[0], corners[2]);
        }
    }
    std::vector<Shape> shapes;
    std::vector<std::optional<std::size_t>> shapeOfSet(vertexCount);
    std::vector<bool> taken(vertexCount, false);
    // Must wait until all joins are done, because a later triangle can still change a set's root.
    for (std::size_t vertex : drawn) {
        auto& shape = shapeOfSet[sets.find(vertex)];
        if (!shape) {
            shape = shapes.size();
            shapes.emplace_back();
        }
        // A quad drawn as 0 1 2, 0 2 3 names six corners. Keeping each vertex once leaves four,
        // the count by which read recognises a glyph.
        if (!taken[vertex]) {
            taken[vertex] = true;
            shapes[*shape].push_back(&list.VtxBuffer[static_cast<int>(vertex)]);
        }
    }
    return shapes;
}

struct Extent {
    // Starts inside out, so the first vertex sets all four sides.
    Box box{1e30f, 1e30f, -1e30f, -1e30f};
    ImVec2 uvMin{1e30f, 1e30f};
};

Extent ExtentOf(const Shape& shape) {
    Extent extent;
    for (const ImDrawVert* vertex : shape) {
        extent.box.left = std::min(extent.box.left, vertex->pos.x);
        extent.box.top = std::min(extent.box.top, vertex->pos.y);
        extent.box.right = std::max(extent.box.right, vertex->pos.x);
        extent.box.bottom = std::max(extent.box.bottom, vertex->pos.y);
        extent.uvMin.x = std::min(extent.uvMin.x, vertex->uv.x);
        extent.uvMin.y = std::min(extent.uvMin.y, vertex->uv.y);
    }
    return extent;
}

// Writes one to four bytes by the size of the codepoint. For example 0xE9 takes the two-byte
// branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& text, unsigned int codepoint) {
    if (codepoint < 0x80) {
        text += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        text += static_cast<char>(0xC0 | (codepoint >> 6));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codepoint >> 12));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codepoint >> 18));
        text += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

// Applies the style's global alpha and packs the colour as Dear ImGui does when drawing, so that
// it can be compared for equality with vertex colours. The style must therefore still hold the
// values the frame was drawn with.
ImU32 ColourOf(const ImGuiStyle& style, ImGuiCol colour) {
    ImVec4 value = style.Colors[colour];
    value.w *= style.Alpha;
    return ImGui::ColorConvertFloat4ToU32(value);
}

// The same colour as `of`, more transparent but not invisible.
bool FainterShade(ImU32 colour, ImU32 of) {
    const ImU32 alpha = (colour & IM_COL32_A_MASK) >> IM_COL32_A_SHIFT;
    return (colour & ~IM_COL32_A_MASK) == (of & ~IM_COL32_A_MASK) && alpha > 0 &&
           alpha < ((of & IM_COL32_A_MASK) >> IM_COL32_A_SHIFT);
}

// Collects one frame: read is called for each draw list in drawing order, then finish once. It
// keeps a reference to the font and pointers to its glyphs, so the font must outlive it unchanged.
class Reader {
public:
    Reader(const ImFont& font, const ImGuiStyle& style, const Box& window, float pageTop)
        : font_(font), window_(window), pageTop_(pageTop) {
        for (const ImFontGlyph& glyph : font.Glyphs) {
            if (glyph.Visible) {
                // The key is compared as exact floats. Invisible glyphs, such as the space, leave
                // no quad to find, so addGlyph has to infer spaces from gaps.
                glyphs_[{glyph.U0, glyph.V0}] = &glyph;
            }
        }
        const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
        spaceAdvance_ = space != nullptr ? space->AdvanceX : font.FallbackAdvanceX;
        selected_ = ColourOf(style, ImGuiCol_Header);
        // The first match wins in read: if the style gives two of these the same colour, the
        // earlier entry decides.
        highlights_ = {{selected_, Highlight::Selected},
                       {ColourOf(style, ImGuiCol_HeaderHovered), Highlight::Hovered},
                       {ColourOf(style, ImGuiCol_HeaderActive), Highlight::Held}};
        separator_ = ColourOf(style, ImGuiCol_Separator);
        buttonColours_ = {ColourOf(style, ImGuiCol_Button), ColourOf(style, ImGuiCol_ButtonHovered),
                          ColourOf(style, ImGuiCol_ButtonActive)};
    }

    void read(const ImDrawList& list) {
        for (const Shape& shape : ShapesOf(list)) {
            const Extent extent = ExtentOf(shape);
            // Four vertices alone do not prove a glyph, since a plain filled rectangle has four
            // too; the texture corner tells them apart.
            const auto glyph =
                shape.size() == 4 ? glyphs_.find({extent.uvMin.x, extent.uvMin.y}) : glyphs_.end();
            if (glyph != glyphs_.end()) {
                addGlyph(*glyph->second, extent.box);
                continue;
            }
            // Any other shape ends the open line, so text on either side of it is not joined and
            // elements keep their drawing order.
            endLine();
            const Box& box = extent.box;
            const ImU32 colour = shape.front()->col;
            const auto highlight =
                std::find_if(highlights_.begin(), highlights_.end(),
                             [colour](const auto& entry) { return entry.first == colour; });
            if (std::find(buttonColours_.begin(), buttonColours_.end(), colour) != buttonColours_.end()) {
                // Buttons and rows are only remembered here; finish matches them to lines once
                // every list has been read.
                buttons_.push_back(box);
            } else if (highlight != highlights_.end()) {
                rows_.push_back({box, highlight->second});
            } else if (FainterShade(colour, selected_)) {
                rows_.push_back({box, Highlight::Faint});
            } else if (colour == separator_ && box.bottom - box.top <= MaxSeparatorHeight &&
                       box.right - box.left >= MinSeparatorWidth) {
                place({PageElement::Kind::Separator, "", box, Highlight::None});
            }
        }
        // Saves the list's last line and keeps a line from running on into the next list.
        endLine();
    }

    // Matches by the centre of the line, so text may overhang its rectangle. The first button that
    // contains a line claims it; the changed kind then excludes it from other buttons and from
    // highlights. Among rows the last one drawn wins. The page is moved out, so a second call
    // would not return it again.
    DrawnPage finish() {
        for (auto& element : page_.elements) {
            for (const Box& button : buttons_) {
                if (element.kind == PageElement::Kind::Line &&
                    button.contains(element.box.centerX(), element.box.centerY())) {
                    element.kind = PageElement::Kind::Button;
                    element.box = button;
                }
            }
            for (const auto& [row, highlight] : rows_) {
                if (element.kind == PageElement::Kind::Line &&
                    row.contains(element.box.centerX(), element.box.centerY())) {
                    element.highlight = highlight;
                }
            }
        }
        return std::move(page_);
    }

private:
    void addGlyph(const ImFontGlyph& glyph, const Box& quad) {
        // Where the text's pen stood for this glyph: the quad is offset from it by the glyph's corner.
        const float penX = quad.left - glyph.X0;
        const float top = quad.top - glyph.Y0;
        // Compares pen positions rather than ink, so tall and low glyphs of one line share the
        // same top. The font's metrics are used unscaled, which fits text drawn at the font's own
        // size.
        if (line_ && std::abs(top - line_->box.top) < Tolerance && penX > line_->box.right - Tolerance) {
            const float gap = penX - line_->box.right;
            const auto spaces = static_cast<int>(std::lround(gap / spaceAdvance_));
            // With a space advance of 4, a gap of 0 adds nothing and 8 adds two spaces. A gap of
            // 16 means four spaces, too many, and 2 is no whole number of spaces; both start a new
            // line.
            if (spaces <= MaxSpacesInLine &&
                std::abs(gap - static_cast<float>(spaces) * spaceAdvance_) < Tolerance) {
                line_->text.append(static_cast<std::size_t>(spaces), ' ');
            } else {
                endLine();
            }
        } else {
            endLine();
        }
        if (!line_) {
            line_ = PageElement{
                PageElement::Kind::Line, "", {penX, top, penX, top + font_.FontSize}, Highlight::None};
        }
        AppendUtf8(line_->text, glyph.Codepoint);
        // The right edge is where the next glyph's pen should stand, not where the ink ends.
        line_->box.right = penX + glyph.AdvanceX;
    }

    void endLine() {
        if (line_) {
            place(std::move(*line_));
            // Moving the element out does not empty the optional; without the reset the next glyph
            // would continue a spent line.
            line_.reset();
        }
    }

    // Drops what lies wholly outside the window. Above the page top only the first line is kept,
    // as the title; separators and further lines there are discarded. With a page top of 20, a box
    // starting at 19.6 still belongs to the page, one at 19.4 does not.
    void place(PageElement element) {
        const Box& box = element.box;
        if (box.right < window_.left || box.left > window_.right || box.bottom < window_.top ||
            box.top > window_.bottom) {
            return;
        }
        if (box.top >= pageTop_ - Tolerance) {
            page_.elements.push_back(std::move(element));
        } else if (element.kind == PageElement::Kind::Line && page_.title.empty()) {
            page_.title = std::move(element.text);
        }
    }

    const ImFont& font_;
    Box window_;
    float pageTop_;
    std::map<std::pair<float, float>, const ImFontGlyph*> glyphs_;
    float spaceAdvance_ = 1;
    ImU32 selected_ = 0;
    std::vector<std::pair<ImU32, Highlight>> highlights_;
    ImU32 separator_ = 0;
    std::vector<ImU32> buttonColours_;
    std::vector<Box> buttons_;
    std::optional<PageElement> line_;
    std::vector<std::pair<Box, Highlight>> rows_;
    DrawnPage page_;
};

}  // namespace

DrawnPage ReadPage(const ImDrawData& data, const ImFont& font, const ImGuiStyle& style, const Box& window,
                   float pageTop) {
    // One reader serves all lists, so a line can be matched with a rectangle from another list.
    // The window and page top must be in the same coordinates as the vertices.
    Reader reader(font, style, window, pageTop);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        reader.read(*data.CmdLists[n]);
    }
    return reader.finish();
}

}  // namespace sandbox
