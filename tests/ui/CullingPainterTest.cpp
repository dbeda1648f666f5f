/*
 * Checks which drawings a culling painter passes on once later, opaque drawings have covered
 * earlier ones. Each case draws into a CullingPainter, which holds everything back until Flush and
 * then forwards what is still visible to a recorder. The recorder turns each call into a line of
 * text, so a case is simply a drawing function and the lines expected from it, in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CullingPainter.h"

namespace sc {
namespace {

using render::Rect;

// Writes down what reaches it, one line a drawing.
class Recorder : public render::UiPainter {
  public:
    std::vector<std::string> lines;
    // Coordinates are cut to whole numbers, so the cases use whole sizes; a fraction would not
    // show in the comparison.
    static std::string R(const Rect& r) {
        auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
        return n(r.x) + "," + n(r.y) + " " + n(r.w) + "x" + n(r.h);
    }
    void FillRect(const Rect& r, glm::vec4 c, float) override {
        lines.push_back("fill " + R(r) + (c.a < 1 ? " see-through" : ""));
    }
    void FrameRect(const Rect& r, glm::vec4, float, float) override {
        lines.push_back("frame " + R(r));
    }
    void Image(const Rect& r, const std::string& t, glm::vec4, glm::vec2 uv0,
               glm::vec2 uv1) override {
        // Four characters keep two decimals: 0.5 becomes "0.500000" and then "0.50".
        lines.push_back("image " + t + " " + R(r) + " u " + std::to_string(uv0.x).substr(0, 4) +
                        "-" + std::to_string(uv1.x).substr(0, 4));
    }
    void Text(const Rect& r, const std::string& s, float, glm::vec4, render::TextAlign,
              render::TextVAlign) override {
        lines.push_back("text " + s + " " + R(r));
    }
    glm::vec2 MeasureText(const std::string& s, float size) override {
        // A fixed measure that needs no font: half the size per byte, so "Hi" at size 20 is 20
        // wide and 20 high.
        return {static_cast<float>(s.size()) * size * 0.5f, size};
    }
    // Of the textures used in the cases, only solid.png may hide what lies under it.
    bool Opaque(const std::string& t) override { return t == "solid.png"; }
    void PushClip(const Rect& r) override { lines.push_back("clip " + R(r)); }
    void PopClip() override { lines.push_back("unclip"); }
};

TEST(CullingPainter, LeavesOutWhatOpaquePanelsAboveHideAndKeepsTheOrder) {
    struct Case {
        const char* what;
        void (*draw)(render::UiPainter&);
        std::vector<std::string> reaches;
    } cases[] = {
        {"a label and a button wholly under a panel go",
         [](render::UiPainter& p) {
             // The text spans 100 to 200 across and 100 to 140 down and the button ends at (180,
             // 180), both well within the 400 by 300 panel.
             p.Text({100, 100, 100, 40}, "Hi", 20, {1, 1, 1, 1}, {}, {});
             p.FillRect({120, 150, 60, 30}, {1, 0, 0, 1}, 6);
             p.FillRect({0, 0, 400, 300}, {0, 0, 0, 1});
         },
         {"fill 0,0 400x300"}},
        {"a see-through shade hides nothing",
         [](render::UiPainter& p) {
             p.FillRect({10, 10, 50, 50}, {1, 0, 0, 1});
             p.FillRect({0, 0, 400, 300}, {0, 0, 0, 0.78f});
         },
         {"fill 10,10 50x50", "fill 0,0 400x300 see-through"}},
        {"a background is cut round the panel on it",
         [](render::UiPainter& p) {
             // The panel covers x 100 to 300 and y 100 to 200. What is left comes as full-width
             // strips above and below, then the pieces left and right of it, and the panel itself
             // last.
             p.FillRect({0, 0, 400, 300}, {0, 0, 1, 1});
             p.FillRect({100, 100, 200, 100}, {1, 1, 1, 1});
         },
         {"fill 0,0 400x100", "fill 0,200 400x100", "fill 0,100 100x100", "fill 300,100 100x100",
          "fill 100,100 200x100"}},
        {"a picture keeps its texture coordinates when cut",
         [](render::UiPainter& p) {
             // The left 200 of 400 units are covered, so the rest starts at u = 200 / 400 = 0.5.
             // Keeping u at 0 would squeeze the whole picture into the remaining half.
             p.Image({0, 0, 400, 100}, "pic.png", {1, 1, 1, 1}, {0, 0}, {1, 1});
             p.Image({0, 0, 200, 100}, "solid.png", {1, 1, 1, 1}, {0, 0}, {1, 1});
         },
         {"image pic.png 200,0 200x100 u 0.50-1.00", "image solid.png 0,0 200x100 u 0.00-1.00"}},
        {"a picture with see-through pixels hides nothing",
         [](render::UiPainter& p) {
             p.FillRect({10, 10, 50, 50}, {1, 0, 0, 1});
             p.Image({0, 0, 400, 300}, "pic.png", {1, 1, 1, 1}, {0, 0}, {1, 1});
         },
         {"fill 10,10 50x50", "image pic.png 0,0 400x300 u 0.00-1.00"}},
        {"a rounded panel hides the band its corners leave whole",
         [](render::UiPainter& p) {
             p.Text({150, 100, 100, 40}, "Hi", 20, {1, 1, 1, 1}, {}, {});
             p.FrameRect({0, 0, 20, 20}, {1, 1, 1, 1}, 2, 0);  // in a corner: it shows
             // With a radius of 30 the corners are cut only where both x and y are within 30 of an
             // edge. The text at y 100 to 140 is clear of them and goes, while the 20 by 20 frame
             // lies inside a corner square and stays.
             p.FillRect({0, 0, 400, 300}, {0, 0, 0, 1}, 30);
         },
         {"frame 0,0 20x20", "fill 0,0 400x300"}},
        {"a panel hides only inside its clip",
         [](render::UiPainter& p) {
             p.FillRect({0, 0, 100, 100}, {1, 0, 0, 1}, 4);
             p.PushClip({0, 0, 50, 300});
             // The clip ends at x = 50, so the panel covers only the left half of the red box,
             // which is passed on whole. The panel's recorded size stays 400 by 300, as clipping
             // is left to the painter behind.
             p.FillRect({0, 0, 400, 300}, {0, 0, 0, 1});
             p.PopClip();
         },
         {"fill 0,0 100x100", "clip 0,0 50x300", "fill 0,0 400x300", "unclip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder and painter for each case keep one case's lines out of the next.
        Recorder out;
        CullingPainter culling(out);
        c.draw(culling);
        EXPECT_TRUE(out.lines.empty());  // nothing before the flush
        culling.Flush();
        EXPECT_EQ(out.lines, c.reaches);
    }
}

}  // namespace
}  // namespace sc
