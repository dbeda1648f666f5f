#include "app/SaveFailureNotice.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Gui.h"

namespace sc {

void SaveFailureNotice::Update() {
    const SaveStore* store = engine().store();
    shown = store != nullptr && !store->health().writing();
    if (!shown) {
        message.clear();
        return;
    }
    // Rebuilt only when the reason changes, not every frame.
    const std::string_view reason = Describe(store->health().problem);
    if (!message.ends_with(reason)) message = "Progress can't be saved: " + std::string(reason);
}

void SaveFailureNotice::OnGUI() {
    if (!shown) return;
    const glm::vec2 screen = engine().screenSize;
    const float scale = screen.y / 720.0f;
    const float width = std::min(screen.x - 40 * scale, 760 * scale);
    // Just under the screens' top bars (balances, titles), clear of what a player reads there.
    const render::Rect strip{(screen.x - width) * 0.5f, 82 * scale, width, 34 * scale};
    gui::Box(engine(), strip, Color{0.55f, 0.08f, 0.06f, 0.92f});
    gui::Label(engine(), {strip.x, strip.y + 6 * scale, strip.w, strip.h - 6 * scale}, message,
               static_cast<int>(20 * scale), Color{1, 1, 1, 1}, render::TextAlign::Center);
}

}  // namespace sc
