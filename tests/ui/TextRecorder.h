#pragma once
// A painter that keeps the texts a frame draws, in drawing order; shapes and pictures it drops.
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace sc::test {

class TextRecorder : public render::UiPainter {
  public:
    std::vector<std::string> texts;
    std::vector<glm::vec4> colors;  // each text's, same order
    void FillRect(const render::Rect&, glm::vec4, float) override {}
    void FrameRect(const render::Rect&, glm::vec4, float, float) override {}
    void Image(const render::Rect&, const std::string&, glm::vec4, glm::vec2, glm::vec2) override {}
    void Text(const render::Rect&, const std::string& utf8, float, glm::vec4 color,
              render::TextAlign, render::TextVAlign) override {
        texts.push_back(utf8);
        colors.push_back(color);
    }
    // About half the size a character across, as a proportional face is.
    glm::vec2 MeasureText(const std::string& s, float size) override {
        return {static_cast<float>(s.size()) * size * 0.5f, size};
    }
    void PushClip(const render::Rect&) override {}
    void PopClip() override {}
    // Where the first text starting with `prefix` was drawn; -1 when none was.
    int IndexOf(const std::string& prefix) const {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace sc::test
