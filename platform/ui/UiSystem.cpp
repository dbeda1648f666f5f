/*
 * Lays out the active canvases, routes the pointer to their buttons and paints the frame.
 * Collect() feeds all of it: it flattens the root canvases into a list of items with rectangles,
 * in drawing order, beside a list of overlays sorted by layer. Draw() reads both lists forwards
 * and HandlePointer() backwards, so within a list what is painted last is hit first. The layout is
 * rebuilt on each call; what carries over is pointer state, such as the hovered and pressed
 * buttons that pick the tints in DrawItem(). The gui functions paint through guiPainter(), which
 * DrawGui() sets just while the OnGUI calls run.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/ui/CullingPainter.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

namespace gui {
void Label(Engine& engine, const render::Rect& r, const std::string& text, int size, Color color,
           render::TextAlign align) {
    // Outside an OnGUI call, or with no UI system, there is no painter and the call draws nothing.
    // The size is passed on as it is, with no canvas scale.
    if (render::UiPainter* p = engine.ui() ? engine.ui()->guiPainter() : nullptr)
        p->Text(r, text, static_cast<float>(size), color.vec(), align, render::TextVAlign::Top);
}
void Box(Engine& engine, const render::Rect& r, Color color) {
    if (render::UiPainter* p = engine.ui() ? engine.ui()->guiPainter() : nullptr)
        p->FillRect(r, color.vec());
}
}  // namespace gui

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    engine_.services().ui = this;
}
UiSystem::~UiSystem() {
    // Clears the service only while it still points here, so destroying an old system does not
    // unregister one that has taken its place.
    if (engine_.ui() == this) engine_.services().ui = nullptr;
}

namespace {

// Anchors count row by row, three to a row: value 5 gives column 2 (right) here and row 1 (middle)
// in VAlign().
render::TextAlign HAlign(TextAnchor a) {
    int col = static_cast<int>(a) % 3;
    return col == 0   ? render::TextAlign::Left
           : col == 1 ? render::TextAlign::Center
                      : render::TextAlign::Right;
}
render::TextVAlign VAlign(TextAnchor a) {
    int row = static_cast<int>(a) / 3;
    return row == 0   ? render::TextVAlign::Top
           : row == 1 ? render::TextVAlign::Middle
                      : render::TextVAlign::Bottom;
}

// Draws a text in its rectangle, the font size scaled to window pixels. The tint multiplies the
// base colour before parsing, so runs without a colour of their own carry it too.
void DrawText(render::UiPainter& p, const Text& t, const render::Rect& r, float scale,
              glm::vec4 tint) {
    float size = static_cast<float>(t.fontSize) * scale;
    glm::vec4 base = t.color.vec() * tint;
    auto runs = ParseRichText(t.text, base);
    if (runs.size() <= 1) {
        // One run may still carry a colour of its own: a text wholly inside a colour tag.
        const glm::vec4 color = runs.empty() ? base : runs[0].color;
        if (t.bold)
            p.TextBold(r, runs.empty() ? "" : runs[0].text, size, color, HAlign(t.alignment),
                       VAlign(t.alignment));
        else
            p.Text(r, runs.empty() ? "" : runs[0].text, size, color, HAlign(t.alignment),
                   VAlign(t.alignment));
        return;
    }
    // Colour runs on one line: measure the whole, then place each run after the previous one.
    std::string plain = StripRichText(t.text);
    // Measures with the weight that will be drawn; otherwise bold runs would overlap or leave
    // gaps.
    auto measure = [&](const std::string& s) {
        return t.bold ? p.MeasureTextBold(s, size) : p.MeasureText(s, size);
    };
    glm::vec2 total = measure(plain);
    float x = r.x;
    render::TextAlign h = HAlign(t.alignment);
    // With a total width of 100 in a rectangle at x 10, 300 wide, centred text starts at 110 and
    // right-aligned text at 210. Left-aligned text keeps r.x.
    if (h == render::TextAlign::Center) x = r.x + (r.w - total.x) * 0.5f;
    if (h == render::TextAlign::Right) x = r.x + r.w - total.x;
    for (auto& run : runs) {
        glm::vec2 m = measure(run.text);
        // The rectangle is 2 wider than the run measures, but x advances by the measured width
        // alone, so the extra does not add up from run to run.
        render::Rect at{x, r.y, m.x + 2, r.h};
        if (t.bold)
            p.TextBold(at, run.text, size, run.color, render::TextAlign::Left, VAlign(t.alignment));
        else
            p.Text(at, run.text, size, run.color, render::TextAlign::Left, VAlign(t.alignment));
        x += m.x;
    }
}

}  // namespace

namespace {

// A UI object's rectangle inside its parent's, as layout::ScreenRect works it out, from the
// parent's rectangle the walk already has.
render::Rect ChildRect(const GameObject& o, const render::Rect& parent, float canvasScale,
                       const GameObject* canvasObject) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return parent;
    // Offsets and sizeDelta are in canvas units, so they take the canvas factor and the x scale of
    // each ancestor below the canvas. The object's own scale is left for the size, further down.
    float scale = canvasScale;
    for (const GameObject* a = o.parent(); a && a != canvasObject; a = a->parent())
        scale *= a->transform().localScale().x;
    // Anchors count upwards from the bottom left while window y grows downwards, hence the start
    // at the parent's bottom edge and the negative height.
    glm::vec2 pMin{parent.x, parent.y + parent.h};
    glm::vec2 pSize{parent.w, -parent.h};
    glm::vec2 aMin = pMin + rt->anchorMin * pSize;
    glm::vec2 aMax = pMin + rt->anchorMax * pSize;
    glm::vec2 size{(aMax.x - aMin.x) + rt->sizeDelta.x * scale,
                   -(aMax.y - aMin.y) + rt->sizeDelta.y * scale};
    // The pivot picks the point between the anchors that anchoredPosition is measured from. In a
    // 200x100 parent at the origin, both anchors (0.5, 0.5), pivot (0.5, 0), position (0, 10),
    // size 40x20 and scale 1 give the reference (100, 50), the pivot at (100, 40) and the
    // rectangle (80, 20, 40, 20).
    glm::vec2 ref = aMin + (aMax - aMin) * rt->pivot;
    glm::vec2 pivotPos{ref.x + rt->anchoredPosition.x * scale,
                       ref.y - rt->anchoredPosition.y * scale};
    // The object's own scale comes after the pivot is placed, so it grows or shrinks about the
    // pivot without moving it.
    glm::vec3 s = o.transform().localScale();
    size.x *= s.x;
    size.y *= s.y;
    return {pivotPos.x - rt->pivot.x * size.x, pivotPos.y - (1.0f - rt->pivot.y) * size.y, size.x,
            size.y};
}

}  // namespace

// Appends the object and then its active children, depth first, so a parent comes before what
// draws over it. `button` is the nearest one above and is replaced by the object's own. An
// inactive child drops out with its whole subtree.
void UiSystem::Walk(GameObject& o, const render::Rect& rect, float canvasScale,
                    const GameObject* canvasObject, Button* button, std::vector<Item>& out) {
    o.CountVisit();
    if (Button* own = o.GetComponent<Button>()) button = own;
    out.push_back({&o, rect, canvasScale, button});
    const glm::vec2 window = engine_.screenSize;
    for (auto& ch : o.children()) {
        GameObject& c = *ch;
        if (!c.activeSelf()) continue;
        // A nested canvas starts afresh from the whole window with its own scale, and becomes the
        // object at which ChildRect() stops gathering ancestor scales. The button above it still
        // carries through.
        if (const Canvas* nested = c.GetComponent<Canvas>())
            Walk(c, {0, 0, window.x, window.y}, layout::CanvasScale(*nested, window), &c, button,
                 out);
        else
            Walk(c, ChildRect(c, rect, canvasScale, canvasObject), canvasScale, canvasObject,
                 button, out);
    }
}

// Lays out everything anew and searches the result, so the answer is current but each call costs a
// full Collect().
std::optional<render::Rect> UiSystem::RectOf(const GameObject& object) {
    std::vector<Item> items;
    std::vector<UiDrawable*> overlays;
    Collect(items, overlays);
    for (const Item& item : items)
        if (item.object == &object) return item.rect;
    return std::nullopt;
}

void UiSystem::Collect(std::vector<Item>& out, std::vector<UiDrawable*>& overlays) {
    const glm::vec2 window = engine_.screenSize;
    // The long-lived scene's first, the active scene's on top; within a scene, tree order.
    auto sceneOrder = [this](const GameObject& o) { return -engine_.SceneRank(o.scene()); };
    auto treeBefore = [&](const GameObject& a, const GameObject& b) {
        int sa = sceneOrder(a), sb = sceneOrder(b);
        return sa != sb ? sa < sb : CompareTreeOrder(a, b) < 0;
    };
    std::vector<Canvas*> roots;
    engine_.ForEachActive<Canvas>([&roots](Canvas& c) {
        // A canvas inside another is laid out with it.
        for (const GameObject* p = c.gameObject().parent(); p; p = p->parent())
            if (p->GetComponent<Canvas>()) return;
        // An object with two Canvas components would otherwise be walked, and drawn, twice.
        if (c.gameObject().GetComponent<Canvas>() == &c) roots.push_back(&c);
    });
    std::stable_sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return treeBefore(a->gameObject(), b->gameObject());
    });
    for (Canvas* c : roots) {
        GameObject& root = c->gameObject();
        // A canvas may itself sit under a button outside it, which its items then belong to.
        Button* above = root.parent() ? root.parent()->GetComponentInParent<Button>() : nullptr;
        const size_t first = out.size();
        Walk(root, {0, 0, window.x, window.y}, layout::CanvasScale(*c, window), &root, above, out);
        // Nested canvases get the root's order as well, so the item list stays ascending by layer,
        // which the loop in Draw() depends on.
        for (size_t i = first; i < out.size(); ++i) out[i].layer = c->sortingOrder;
    }
    std::vector<Component*> over;
    engine_.ForEachActive<UiDrawable>([&over](UiDrawable& d) {
        if (d.overlay()) over.push_back(dynamic_cast<Component*>(&d));
    });
    std::stable_sort(over.begin(), over.end(), [&](const Component* a, const Component* b) {
        // Two overlays on one object count as equal, leaving them in the order they were found.
        return &a->gameObject() != &b->gameObject() && treeBefore(a->gameObject(), b->gameObject());
    });
    for (Component* c : over) overlays.push_back(dynamic_cast<UiDrawable*>(c));
    // Being stable, this sort keeps the scene and tree order among overlays of the same layer.
    std::stable_sort(
        overlays.begin(), overlays.end(),
        [](const UiDrawable* a, const UiDrawable* b) { return a->layer() < b->layer(); });
}

// Searches from the topmost item down for one that contains the point and is a target: an enabled
// raycast graphic or an object with a Button. The result may be a button that is not interactable;
// callers check that themselves.
Button* UiSystem::ButtonAt(glm::vec2 p, const std::vector<Item>& items) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->rect.Contains(p.x, p.y)) continue;
        bool target = false;
        for (auto& c : it->object->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled())
                target = true;
        if (!target && !it->object->GetComponent<Button>()) continue;
        Button* b = it->button;
        return b && b->enabled() ? b : nullptr;  // the topmost target takes the pointer either way
    }
    return nullptr;
}

void UiSystem::HandlePointer() {
    Input& in = engine_.input;
    bool pressed = in.GetMouseButtonDown(0), released = in.GetMouseButtonUp(0);
    // With no press, no release and an unmoved pointer the layout is not rebuilt, and the hovered
    // button stays as it was.
    if (!pressed && !released && in.pointer == lastPointer_) return;
    lastPointer_ = in.pointer;
    std::vector<Item> items;
    std::vector<UiDrawable*> overlays;
    Collect(items, overlays);
    glm::vec2 p = in.pointer;
    render::Rect window{0, 0, engine_.screenSize.x, engine_.screenSize.y};
    const glm::vec2 down = in.pressedAt(), up = in.releasedAt();
    // Topmost overlay first. One that handles the press or covers the pointer ends the frame's
    // routing, and dropping pressed_ means a later release cannot click a button pressed earlier.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
        if ((pressed && (*it)->HandleClick(down.x, down.y, window)) || (*it)->CoversPointer()) {
            pressed_.Reset();
            hovered_.Reset();
            return;
        }
    hovered_.Reset(ButtonAt(p, items));
    if (pressed) {
        Button* under = ButtonAt(down, items);
        // A button that is not interactable is not held as pressed, yet it still becomes the
        // selection below.
        pressed_.Reset(under && under->interactable ? under : nullptr);
        pressedRect_ = {};
        for (const Item& it : items)
            if (under && it.object == &under->gameObject()) pressedRect_ = it.rect;
        // A press off every control clears the selection, so drags on the world (the garage's
        // orbit camera) are not taken for a held control.
        selected_.Reset(under ? &under->gameObject() : nullptr);
    }
    // Runs after the press branch, so a press and release within one frame still make a click.
    if (released) {
        Button* b = pressed_.get();
        pressed_.Reset();
        // The click belongs to the control that was under the finger when it went down, also
        // when the control has moved away under a still finger since.
        const bool stayed = b == ButtonAt(up, items) || pressedRect_.Contains(up.x, up.y);
        // With nothing pressed, `stayed` can be true because both sides are null, so b is tested
        // too. Interactable is read again, as it may have changed since the press.
        if (b && stayed && b->interactable && !in.pressCancelled()) {
            if (!b->clickSound.empty())
                if (Audio* a = engine_.audio())
                    a->backend().PlayOneShot(glm::vec3(0), a->Clip(b->clickSound), 0.8f);
            // Comes last, so neither b nor the collected items are touched once Press() has run.
            b->Press();
        }
    }
}

void UiSystem::Draw(render::UiPainter& out) {
    // Everything goes through the culling painter, so what later opaque panels hide is not drawn.
    CullingPainter painter(out);
    std::vector<Item> items;
    std::vector<UiDrawable*> overlays;
    Collect(items, overlays);
    render::Rect window{0, 0, engine_.screenSize.x, engine_.screenSize.y};
    // Overlays have no canvas, so their factor comes from a 720-high reference: a window 1440 high
    // gives 2.
    const float scale = window.h / 720.0f;
    // Layer by layer: the overlays of a layer, then its canvases; immediate-mode drawing goes
    // with the notices.
    size_t nextOverlay = 0, nextItem = 0;
    bool guiDrawn = false;
    for (;;) {
        // Each pass takes the lowest layer still waiting. Overlays in layers 0 and 100 with a
        // canvas in 0 make passes at 0, 90 and 100; the one at 90 comes even with nothing else
        // there, for the immediate-mode drawing.
        int layer = std::numeric_limits<int>::max();
        if (nextOverlay < overlays.size()) layer = overlays[nextOverlay]->layer();
        if (nextItem < items.size()) layer = std::min(layer, items[nextItem].layer);
        if (!guiDrawn) layer = std::min(layer, screen_layer::kNotices);
        if (layer == std::numeric_limits<int>::max()) break;
        for (; nextOverlay < overlays.size() && overlays[nextOverlay]->layer() == layer;
             ++nextOverlay)
            overlays[nextOverlay]->DrawUi(painter, window, scale);
        for (; nextItem < items.size() && items[nextItem].layer == layer; ++nextItem)
            DrawItem(painter, items[nextItem]);
        if (!guiDrawn && layer == screen_layer::kNotices) {
            DrawGui(painter);
            guiDrawn = true;
        }
    }
    // Must follow all the drawing, since the last panel can hide anything before it.
    hiddenShare_ = painter.Flush();
}

// Draws the object's enabled components in their own order, all in the item's one rectangle.
void UiSystem::DrawItem(render::UiPainter& painter, const Item& it) {
    GameObject& o = *it.object;
    Button* button = it.button;
    for (auto& comp : o.components()) {
        if (!comp->enabled()) continue;
        glm::vec4 tint{1, 1, 1, 1};
        if (auto* g = dynamic_cast<Graphic*>(comp.get())) {
            // A button tints its target graphic (its own image when none is set).
            Button* own = o.GetComponent<Button>();
            Button* b = own ? own : nullptr;
            if (b && (b->targetGraphic ? b->targetGraphic.get() == g
                                       : dynamic_cast<Image*>(g) != nullptr))
                tint = b->CurrentTint(hovered_.get() == b, pressed_.get() == b).vec();
            else if (button && !button->interactable && button->targetGraphic.get() == g)
                tint = button->disabledColor.vec();
        }
        if (auto* img = dynamic_cast<Image*>(comp.get())) {
            render::Rect r = it.rect;
            // A filled image is cut from the right: a fill of 0.25 on a width of 200 draws 50.
            if (img->filled) r.w *= std::clamp(img->fillAmount, 0.0f, 1.0f);
            // Less than half a pixel either way is skipped, which also covers negative sizes from
            // a mirrored scale.
            if (r.w < 0.5f || r.h < 0.5f) continue;
            glm::vec4 c = img->color.vec() * tint;
            // UI objects turn about the screen's axis (spinning shines, dials).
            float turn = -o.transform().eulerAngles().z;
            // The remainder folds whole turns away, so 359.995 degrees counts as -0.005 and takes
            // the unrotated path. Only the drawing turns; ButtonAt() tests the upright rectangle.
            if (std::fabs(std::remainder(turn, 360.0f)) > 0.01f)
                painter.ImageRotated(r, img->sprite.path, c, turn);
            else if (img->sprite.empty())
                painter.FillRect(r, c, img->cornerRadius * it.scale);
            else
                painter.Image(r, img->sprite.path, c);
        } else if (auto* raw = dynamic_cast<RawImage*>(comp.get())) {
            // uvRect holds a corner and a size, while the painter takes two corners: (0.25, 0,
            // 0.5, 1) becomes (0.25, 0) to (0.75, 1).
            glm::vec4 uv = raw->uvRect;
            painter.Image(it.rect, raw->texture.path, raw->color.vec() * tint, {uv.x, uv.y},
                          {uv.x + uv.z, uv.y + uv.w});
        } else if (auto* text = dynamic_cast<Text*>(comp.get())) {
            DrawText(painter, *text, it.rect, it.scale, tint);
        } else if (auto* d = dynamic_cast<UiDrawable*>(comp.get()); d && !d->overlay()) {
            // Overlays are left out here because Draw() paints them from their own list.
            d->DrawUi(painter, it.rect, it.scale);
        }
    }
}

void UiSystem::DrawGui(render::UiPainter& painter) {
    // OnGUI in the loaded scenes' order, the active scene first.
    std::vector<Component*> gui = engine_.GuiComponents();
    std::stable_sort(gui.begin(), gui.end(), [this](const Component* a, const Component* b) {
        const GameObject &oa = a->gameObject(), &ob = b->gameObject();
        int ra = engine_.SceneRank(oa.scene()), rb = engine_.SceneRank(ob.scene());
        return ra != rb ? ra < rb : &oa != &ob && CompareTreeOrder(oa, ob) < 0;
    });
    // Set for the loop alone, which is what makes gui::Label() and gui::Box() do nothing at other
    // times.
    guiPainter_ = &painter;
    for (Component* c : gui)
        if (c->isActiveAndEnabled()) c->OnGUI();
    guiPainter_ = nullptr;
}

}  // namespace sc
