#include "sandbox/pluginsdk/drawn_page.hpp"

namespace sandbox {

std::vector<std::string> DrawnPage::outline() const {
    std::vector<std::string> texts;
    for (const auto& element : elements) {
        texts.push_back(element.kind == PageElement::Kind::Separator ? "---" : element.text);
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
