/*
 * Draws the picture straight from the live bindings on each call, so a changed binding shows at
 * the next draw with no cached state to refresh. A key or pad control is looked up by its name to
 * find the action it holds, and that action's index picks its fill from the one colour table,
 * which the legend underneath uses too. Positions are written in reference pixels and turned into
 * screen rectangles by a local helper.
 */
#include "app/ControlsPicture.h"

#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace sc {
namespace {

using render::Rect;
using render::TextAlign;
using render::TextVAlign;

// Indexed by the Action value, so the rows must keep the enum's order. A row left out still
// compiles and gives its action all zeros, alpha included.
constexpr std::array<glm::vec4, kActionCount> kColors{{
    {0.20f, 0.72f, 0.32f, 1},  // throttle
    {0.86f, 0.24f, 0.20f, 1},  // brake
    {0.20f, 0.56f, 0.94f, 1},  // steer left
    {0.10f, 0.78f, 0.86f, 1},  // steer right
    {0.96f, 0.58f, 0.10f, 1},  // boost
    {0.64f, 0.40f, 0.90f, 1},  // handbrake
    {0.95f, 0.85f, 0.20f, 1},  // camera view
    {0.92f, 0.42f, 0.70f, 1},  // reset car
    {0.80f, 0.80f, 0.80f, 1},  // pause
}};
constexpr glm::vec4 kCap{0.24f, 0.29f, 0.38f, 1};
constexpr glm::vec4 kInk{1, 1, 1, 1};
constexpr glm::vec4 kDark{0.06f, 0.08f, 0.12f, 1};

struct Key {
    // The lookup key: it must equal the string the bindings store, or the cap is drawn as unbound.
    std::string name;   // as bound
    std::string label;  // as printed on the cap
    // Left edge, row and width; the gap between caps is taken off when drawing.
    float x, y, w;      // in key units
};

// The main block, the arrows and a top row, as a desktop keyboard lays them out.
const std::vector<Key>& Layout() {
    // Built on the first call and shared by later ones.
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        const std::array<std::string, 4> rows{"1234567890-=", "QWERTYUIOP[]", "ASDFGHJKL;'",
                                              "ZXCVBNM,./"};
        // Left edge of each row's first character key, just past the wider key put before it: Q
        // starts at 1.5 because Tab is 1.5 wide.
        const std::array<float, 4> start{1, 1.5f, 1.75f, 2.25f};
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t i = 0; i < rows[r].size(); ++i) {
                const std::string c(1, rows[r][i]);
                // Row 0 belongs to Esc and the function keys, hence r + 1. S has r = 2 and i = 1,
                // so it lands at x 2.75, y 3.
                k.push_back({c, c, start[r] + static_cast<float>(i), static_cast<float>(r + 1), 1});
            }
        k.push_back({"Escape", "Esc", 0, 0, 1});
        for (int i = 0; i < 12; ++i) {
            const std::string f = "F" + std::to_string(i + 1);
            // The integer division i / 4 adds half a key of space after F4 and F8: F4 sits at 4.5,
            // F5 at 6.
            k.push_back(
                {f, f, 1.5f + static_cast<float>(i) + 0.5f * static_cast<float>(i / 4), 0, 1});
        }
        k.push_back({"`", "`", 0, 1, 1});
        k.push_back({"Backspace", "Bksp", 13, 1, 2});
        k.push_back({"Tab", "Tab", 0, 2, 1.5f});
        k.push_back({"\\", "\\", 13.5f, 2, 1.5f});
        k.push_back({"CapsLock", "Caps", 0, 3, 1.75f});
        k.push_back({"Return", "Enter", 12.75f, 3, 2.25f});
        k.push_back({"Left Shift", "Shift", 0, 4, 2.25f});
        k.push_back({"Right Shift", "Shift", 12.25f, 4, 2.75f});
        k.push_back({"Left Ctrl", "Ctrl", 0, 5, 1.5f});
        k.push_back({"Left Alt", "Alt", 2.5f, 5, 1.5f});
        k.push_back({"Space", "Space", 4, 5, 6});
        k.push_back({"Right Alt", "Alt", 10, 5, 1.5f});
        k.push_back({"Right Ctrl", "Ctrl", 13.5f, 5, 1.5f});
        k.push_back({"Up", "^", 16.25f, 4, 1});
        k.push_back({"Left", "<", 15.25f, 5, 1});
        k.push_back({"Down", "v", 16.25f, 5, 1});
        k.push_back({"Right", ">", 17.25f, 5, 1});
        return k;
    }();
    return keys;
}

// Gives -1 when nothing holds the name; the action is read only after Holder has returned true.
int ActionOf(const Bindings& b, const std::string& name, bool pad) {
    Action a;
    return b.Holder(name, pad, &a, nullptr) ? static_cast<int>(a) : -1;
}

// Keys "W" and "Up" with pad "A" give "W, Up  |  pad A"; the pad alone gives "pad A", and no
// binding at all gives "-". The text relies on the pad slot following the key slots.
std::string Join(const Bindings& b, Action a) {
    std::string out;
    for (int s = 0; s < Bindings::kSlots; ++s) {
        const std::string& n = b.Get(a, s);
        if (n.empty()) continue;
        if (!out.empty())
            out += s == Bindings::kPadSlot ? "  |  pad " : ", ";
        else if (s == Bindings::kPadSlot)
            out += "pad ";
        out += n;
    }
    return out.empty() ? "-" : out;
}

}  // namespace

void ControlsPicture::DrawUi(render::UiPainter& p, const Rect& rect, float scale) {
    const Bindings& b = engine().input.bindings;
    // Only the offset inside the picture is scaled, not the rectangle's own corner: with rect.x
    // 100 and scale 2, x 34 becomes 168.
    auto at = [&](float x, float y, float w, float h) {
        return Rect{rect.x + x * scale, rect.y + y * scale, w * scale, h * scale};
    };
    auto color = [&](int action) {
        return action < 0 ? kCap : kColors[static_cast<size_t>(action)];
    };

    // The keyboard: 34-pixel keys, bound ones in their action's colour.
    constexpr float u = 34;
    for (const Key& k : Layout()) {
        const int action = ActionOf(b, k.name, false);
        // Taking 4 off each side length leaves the gap between neighbours: a plain key is 30 wide,
        // Space is 6 * 34 - 4 = 200.
        const Rect cap = at(k.x * u, k.y * u, k.w * u - 4, u - 4);
        p.FillRect(cap, color(action), 5 * scale);
        p.Text(cap, k.label, 15 * scale, action < 0 ? kInk : kDark, TextAlign::Center,
               TextVAlign::Middle);
    }

    // The pad, to the right: triggers and shoulders on top, sticks, d-pad and face buttons.
    const float ox = 700, oy = 10;
    // Takes positions relative to the pad's own corner, so moving the pad means changing ox and oy
    // only.
    auto padRect = [&](const char* control, float x, float y, float w, float h, float round,
                       const char* label) {
        const int action = ActionOf(b, control, true);
        const Rect r = at(ox + x, oy + y, w, h);
        p.FillRect(r, color(action), round * scale);
        p.Text(r, label, 14 * scale, action < 0 ? kInk : kDark, TextAlign::Center,
               TextVAlign::Middle);
    };
    // The body goes first, since the controls are painted over it.
    p.FillRect(at(ox + 10, oy + 58, 380, 130), {0.16f, 0.19f, 0.25f, 1}, 60 * scale);
    p.FillRect(at(ox + 20, oy + 120, 110, 90), {0.16f, 0.19f, 0.25f, 1}, 45 * scale);
    p.FillRect(at(ox + 270, oy + 120, 110, 90), {0.16f, 0.19f, 0.25f, 1}, 45 * scale);
    padRect("Left Trigger", 40, 0, 90, 26, 8, "LT");
    padRect("Right Trigger", 270, 0, 90, 26, 8, "RT");
    padRect("Left Shoulder", 40, 30, 90, 22, 8, "LB");
    padRect("Right Shoulder", 270, 30, 90, 22, 8, "RB");
    // A stick: its four halves round its press, each in its action's colour.
    auto stick = [&](const char* side, float cx, float cy) {
        const std::string s(side);
        // The joined name, such as "Left Stick Up", has to match the bound name. The temporary
        // string lives until the call returns, which covers the pointer passed in.
        padRect((s + " Stick Up").c_str(), cx - 14, cy - 44, 28, 24, 6, "^");
        padRect((s + " Stick Down").c_str(), cx - 14, cy + 20, 28, 24, 6, "v");
        padRect((s + " Stick Left").c_str(), cx - 44, cy - 14, 24, 28, 6, "<");
        padRect((s + " Stick Right").c_str(), cx + 20, cy - 14, 24, 28, 6, ">");
        // A radius of half the side turns the square into a circle; it stays 2 pixels clear of the
        // four directions.
        padRect((s + " Stick Press").c_str(), cx - 18, cy - 18, 36, 36, 18,
                s == "Left" ? "L" : "R");
    };
    stick("Left", 85, 110);
    stick("Right", 255, 165);
    padRect("D-pad Up", 133, 128, 24, 22, 4, "^");
    padRect("D-pad Down", 133, 174, 24, 22, 4, "v");
    padRect("D-pad Left", 109, 151, 22, 22, 4, "<");
    padRect("D-pad Right", 159, 151, 22, 22, 4, ">");
    padRect("Back", 160, 80, 34, 18, 9, "Back");
    padRect("Start", 206, 80, 34, 18, 9, "Start");
    padRect("Y", 305, 66, 30, 30, 15, "Y");
    padRect("A", 305, 130, 30, 30, 15, "A");
    padRect("X", 273, 98, 30, 30, 15, "X");
    padRect("B", 337, 98, 30, 30, 15, "B");

    // The key to the colours: each action, its keys and its pad control, in three columns.
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        // Action 4 falls in column 1, row 1, so x is 375 and y is 314. Starting at 240 keeps the
        // legend below the pad's grips, which end at 220.
        const float x = static_cast<float>(i % 3) * 375, y = 240 + static_cast<float>(i / 3) * 74;
        p.FillRect(at(x, y + 6, 22, 22), kColors[static_cast<size_t>(i)], 5 * scale);
        p.TextBold(at(x + 32, y, 340, 32), std::string(Bindings::Label(a)), 20 * scale, kInk,
                   TextAlign::Left, TextVAlign::Middle);
        p.Text(at(x + 32, y + 30, 340, 30), Join(b, a), 18 * scale, {0.82f, 0.88f, 0.96f, 1},
               TextAlign::Left, TextVAlign::Middle);
    }
}

}  // namespace sc
