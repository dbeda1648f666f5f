#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdsProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

// The largest font size up to `size` at which `text` fits `width` in the bold face.
float FitText(render::UiPainter& painter, const std::string& text, float size, float width);

// A full-screen ad of the local provider (interstitial, rewarded, app-open). A load takes the
// provider's load time in real time and fills by its fill rate; a present puts the ad over
// everything with a countdown, after which a close control appears (and the ad closes by itself
// a while later, as headless runs have no one to press it). While it shows, the game stands still
// behind it (see AdsProvider::CoversGame). The provider's frequency cap (interstitials and app-open
// ads) and any other showing make the ready query answer false, and a present then does nothing,
// as it does without a loaded ad.
class FullScreenAd : public Component, public UiDrawable {
  public:
    // Negative: the provider's setting for this kind.
    float loadSeconds = -1;
    float showSeconds = -1;
    bool autoLoad = true;  // load on enabling and again after every showing or empty fill
    Event onAdLoaded;      // a load came back with an ad
    Event onAdShown;       // a showing began

    virtual AdKind kind() const = 0;
    const char* kindName() const;

    bool IsReady() const;
    void Load();
    void Present();
    // The close control. A rewarded ad closed before its countdown ends pays nothing.
    void Close();
    bool showing() const { return showing_; }
    bool countdownDone() const { return showing_ && showLeft_ <= 0; }
    int shownCount() const { return shown_; }
    bool loading() const { return loading_; }
    // Script and test control: what the ready query answers from now on (cap and fill aside).
    void ForceReady(bool ready);
    void ClearForced() { forced_.reset(); }
    // Runs the showing's countdown to its end at once.
    void FinishCountdown();
    // The showing's own clock: its countdown, then the wait before it closes by itself. Runs
    // from this component's frame, or from the provider while the ad holds the game.
    void RunShowing(double realSeconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;
    bool overlay() const override { return true; }
    int layer() const override { return screen_layer::kFullScreenAds; }
    bool HandleClick(float x, float y, const render::Rect& window) override;
    bool CoversPointer() const override { return showing_; }
    // Where the close control sits on a window drawn at `scale` (its height over 720).
    static render::Rect CloseRect(const render::Rect& window, float scale);

    SC_REFLECT(FullScreenAd) {
        t.SC_FIELD(loadSeconds)
            .SC_FIELD(showSeconds)
            .SC_FIELD(autoLoad)
            .SC_FIELD(onAdLoaded)
            .SC_FIELD(onAdShown)
            .SC_OP(Load)
            .SC_OP(Present)
            .SC_OP(Close);
    }

    // The line under the creative's message.
    virtual std::string Subtitle() const;

  protected:
    // When the countdown of a showing ends (the reward of a rewarded ad).
    virtual void OnCountdownEnd() {}
    AdsProvider& provider();

  private:
    float LoadTime();
    float ShowTime();
    void EndShowing();

    std::shared_ptr<AdsProvider> provider_;
    std::optional<bool> forced_;
    bool loaded_ = false;
    bool loading_ = false;
    bool showing_ = false;
    double loadLeft_ = 0;
    double retryLeft_ = -1;
    double showLeft_ = 0;
    double closeLeft_ = 0;
    int shown_ = 0;
};

}  // namespace sc
