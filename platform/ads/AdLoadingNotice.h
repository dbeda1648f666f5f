#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

// The "an ad is coming" notice, drawn over every canvas while its object is active: a small card
// at the top of the screen. It is not modal: the game runs under it and every click and key goes
// to the game.
class AdLoadingNotice : public Component, public UiDrawable {
  public:
    std::string text = "Loading Ad...";

    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;
    bool overlay() const override { return true; }
    int layer() const override { return screen_layer::kNotices; }

    SC_REFLECT(AdLoadingNotice) { t.SC_FIELD(text); }
};

}  // namespace sc
