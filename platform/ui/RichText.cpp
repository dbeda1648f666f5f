/*
 * Splits tagged text into runs of one colour each. ParseRichText keeps a stack of colours with the
 * base at the bottom and closes the current run whenever a tag changes the top. NamedColor
 * resolves a tag's value, and StripRichText reuses the parser and joins the text of the runs.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Codec.h"

namespace sc {

bool NamedColor(const std::string& raw, glm::vec4& out) {
    std::string name = raw;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    struct Named {
        const char* name;
        glm::vec4 c;
    } static const table[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
    };
    // Names match in any letter case; other values go to ParseHexColor as written. On failure out
    // keeps its old value.
    for (auto& n : table)
        if (name == n.name) {
            out = n.c;
            return true;
        }
    Color c;
    if (ParseHexColor(raw, c)) {
        out = c.vec();
        return true;
    }
    return false;
}

std::vector<TextRun> ParseRichText(const std::string& text, glm::vec4 base) {
    std::vector<TextRun> runs;
    std::vector<glm::vec4> stack{base};
    std::string cur;
    // Has to run before the stack changes, since the run takes the colour on top. Empty text makes
    // no run.
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, stack.back()});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                glm::vec4 c;
                if (tag.rfind("color=", 0) == 0 && NamedColor(tag.substr(6), c)) {
                    flush();
                    // The base's opacity carries into tagged parts: an opaque yellow over a base
                    // alpha of 0.5 is drawn at 0.5.
                    c.a *= base.a;
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                // The size check keeps the base on the stack; an unmatched closing tag falls
                // through and stays as text.
                if (tag == "/color" && stack.size() > 1) {
                    flush();
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is taken, so a real tag that begins before the next '>' is still
        // found.
        cur += text[i++];
    }
    flush();
    return runs;
}

std::string StripRichText(const std::string& text) {
    std::string out;
    for (auto& r : ParseRichText(text, {1, 1, 1, 1})) out += r.text;
    return out;
}

}  // namespace sc
