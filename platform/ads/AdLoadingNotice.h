#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

// The full-screen "an ad is coming" notice, drawn over every canvas while its object is active.
class AdLoadingNotice : public Component, public UiDrawable {
  public:
    std::string text = "Loading Ad...";

    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;
    bool overlay() const override { return true; }
    // While up it keeps the pointer away from the screen under it.
    bool HandleClick(float, float, const render::Rect&) override { return isActiveAndEnabled(); }

    SC_REFLECT(AdLoadingNotice) { t.SC_FIELD(text); }
};

}  // namespace sc
