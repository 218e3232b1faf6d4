/*
 * Gives two views of a drawn page, both built by one pass over its elements in drawing order and
 * returned as copies, so a caller may change the result without touching the page.
 */
#include "sandbox/pluginsdk/drawn_page.hpp"

namespace sandbox {

std::vector<std::string> DrawnPage::outline() const {
    std::vector<std::string> texts;
    for (const auto& element : elements) {
        switch (element.kind) {
            case PageElement::Kind::Separator:
                texts.push_back("---");
                break;
            case PageElement::Kind::Button:
                texts.push_back("[" + element.text + "]");
                break;
            // Text is passed on unescaped, so a line reading "---" looks like a separator here.
            case PageElement::Kind::Line:
                texts.push_back(element.text);
                break;
        }
    }
    return texts;
}

std::vector<PageElement> DrawnPage::lines() const {
    std::vector<PageElement> found;
    for (const auto& element : elements) {
        if (element.kind == PageElement::Kind::Line) {
            found.push_back(element);
        }
    }
    return found;
}

}  // namespace sandbox
