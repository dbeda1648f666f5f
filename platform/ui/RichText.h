#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace sc {

// Text with inline colour tags: <color=yellow>…</color>, <color=#00E536>…</color>, nested.
// Unknown tags stay as written, so a stray '<' in a label is shown, not swallowed.
struct TextRun {
    std::string text;
    glm::vec4 color;
};
std::vector<TextRun> ParseRichText(const std::string& text, glm::vec4 base);
std::string StripRichText(const std::string& text);
bool NamedColor(const std::string& name, glm::vec4& out);

}  // namespace sc
