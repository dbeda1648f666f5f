/*
 * Loads a small scene with three texts, draws its interface into a recording painter and compares
 * the colour recorded with each piece of text. The three cover a text that is one tag from end to
 * end, one without tags and one that changes colour midway.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/UiSystem.h"
#include "tests/app/TestGame.h"
#include "tests/ui/TextRecorder.h"

namespace sc {
namespace {

// Each text's colour runs are drawn in their own colours, a text wholly inside one tag included.
TEST(RichTextDraw, EveryRunIsDrawnInItsOwnColour) {
    test::TestGame game;
    // The Whole and Mixed texts are white themselves, so a tag that was ignored would show up as
    // white rather than red or green.
    game.WriteScene("Texts", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}},
                                        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
       "children": [
         {"name": "Whole", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [400, 40]}},
                                          {"type": "Text", "fields": {"text": "<color=#FF0000>whole</color>", "color": "#FFFFFFFF"}}]},
         {"name": "Plain", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [400, 40]}},
                                          {"type": "Text", "fields": {"text": "plain", "color": "#0000FFFF"}}]},
         {"name": "Mixed", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -100], "sizeDelta": [400, 40]}},
                                          {"type": "Text", "fields": {"text": "a<color=#00FF00>b</color>", "color": "#FFFFFFFF"}}]}]}]})");
    game.Load("Texts");
    UiSystem ui{game.engine()};
    test::TextRecorder painter;
    ui.Draw(painter);
    auto colorOf = [&](const std::string& text) {
        const int i = painter.IndexOf(text);
        EXPECT_GE(i, 0) << text;
        // No real colour has negative channels, so a text that was not drawn also fails the
        // comparison, without indexing the list at -1.
        return i < 0 ? glm::vec4(-1) : painter.colors[static_cast<size_t>(i)];
    };
    EXPECT_EQ(colorOf("whole"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(colorOf("plain"), glm::vec4(0, 0, 1, 1));
    // The run outside the tag keeps the component's own white; the tag's green starts only at "b",
    // which is drawn as a separate text.
    EXPECT_EQ(colorOf("a"), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(colorOf("b"), glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace sc
