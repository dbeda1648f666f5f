#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdsProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

// A banner of the local provider: visible exactly while its object is active, drawn as a strip at
// its position. Position codes: 0 top centre, 1 top left, 2 top right, 3 bottom centre, 4 bottom
// left, 5 bottom right.
class BannerAd : public Component, public UiDrawable {
  public:
    // Which banner of the game this is ("banner", "custom-banner", "adaptive-banner"): the name
    // scripts and logs know it by, as an SDK knows its ad units.
    std::string placement;
    int position = 0;
    bool adaptive = false;  // spans the window's width, as an adaptive banner does
    std::string message;    // empty: the provider's house messages, in turn

    static constexpr int kPositions = 6;
    // Codes outside 0 to 5 (the SDK's middle positions among them) leave the position as it is.
    void SetPosition(int code);
    bool visible() const;

    void Update() override;
    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;
    bool overlay() const override { return true; }
    int layer() const override { return screen_layer::kNotices; }
    render::Rect StripRect(const render::Rect& window, float scale) const;

    SC_REFLECT(BannerAd) {
        t.SC_FIELD(placement).SC_FIELD(position).SC_FIELD(adaptive).SC_FIELD(message).SC_OP(
            SetPosition);
    }

  private:
    std::shared_ptr<AdsProvider> provider_;
    double shownFor_ = 0;  // real seconds on screen, for the refresh of house messages
};

}  // namespace sc
