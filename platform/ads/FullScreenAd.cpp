/*
 * Takes a full-screen ad through load, showing and close on timers fed with real time. Load starts
 * a timer that Update runs down; the provider then says whether the load filled, and with autoLoad
 * an empty one is tried again after a pause. Present starts the countdown, RunShowing takes it to
 * its end and through the wait after it, and EndShowing tells the provider and may ask for the
 * next load. DrawUi and HandleClick share one rule for when the ad can be closed.
 */
#include "platform/ads/FullScreenAd.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sc {

const char* FullScreenAd::kindName() const {
    switch (kind()) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            break;
    }
    return "app-open";
}

// Fetched on first use and then kept. Code that must not fetch it, such as the const IsReady,
// tests provider_ itself.
AdsProvider& FullScreenAd::provider() {
    if (!provider_) provider_ = AdsProvider::Of(engine());
    return *provider_;
}

float FullScreenAd::LoadTime() {
    // Zero counts as a time of its own: such a load ends at the next Update. Only a negative value
    // falls back to the provider.
    return loadSeconds >= 0 ? loadSeconds : provider().kind(kind()).loadSeconds;
}
float FullScreenAd::ShowTime() {
    return showSeconds >= 0 ? showSeconds : provider().kind(kind()).showSeconds;
}

std::string FullScreenAd::Subtitle() const {
    return kind() == AdKind::Rewarded ? "Watch to the end to earn your reward" : "Sponsored";
}

bool FullScreenAd::IsReady() const {
    if (showing_) return false;
    // A forced answer comes before the load state and the cap, but after the showing test, so even
    // a forced ad cannot be presented over itself.
    if (forced_) return *forced_;
    if (!loaded_) return false;
    // A component that never loaded has no provider yet, and then nothing holds a cap either.
    return !provider_ || provider_->MayShowFullScreen(kind());
}

void FullScreenAd::ForceReady(bool ready) {
    forced_ = ready;
}

void FullScreenAd::Load() {
    if (loaded_ || loading_) return;
    loading_ = true;
    // Drops a waiting retry, so that Update does not start a second load for it; -1 means none is
    // waiting.
    retryLeft_ = -1;
    loadLeft_ = LoadTime();
}

void FullScreenAd::Present() {
    if (!IsReady()) {
        Log::Info(std::string("ads: ") + kindName() + " present refused (no ad ready)");
        return;
    }
    // This asks whether an answer is forced, not what it is. A forced showing leaves a really
    // loaded ad in place for later.
    if (!forced_) loaded_ = false;
    showing_ = true;
    showLeft_ = ShowTime();
    closeLeft_ = provider().settings().closeSeconds;
    ++shown_;
    provider().NoteShown(*this);
    Log::Info(std::string("ads: ") + kindName() + " ad shown");
    // Listeners run last, when the state is complete: showing() is already true and the count
    // includes this ad.
    onAdShown.Invoke();
}

void FullScreenAd::FinishCountdown() {
    // Once the countdown is over this does nothing, so one showing cannot earn its reward twice.
    if (!showing_ || showLeft_ <= 0) return;
    showLeft_ = 0;
    OnCountdownEnd();
}

void FullScreenAd::Close() {
    if (!showing_) return;
    EndShowing();
}

// Does not call OnCountdownEnd, which is why a rewarded ad closed early pays nothing.
void FullScreenAd::EndShowing() {
    showing_ = false;
    showLeft_ = 0;
    if (provider_) provider_->NoteClosed(*this);
    if (autoLoad) Load();
}

void FullScreenAd::OnEnable() {
    if (autoLoad) Load();
}

void FullScreenAd::OnDisable() {
    // An ad whose object goes away takes its showing with it; the cap still counts from now.
    if (showing_) {
        // Unlike EndShowing, this asks for no new load; OnEnable does that when the object comes
        // back.
        showing_ = false;
        if (provider_) provider_->NoteClosed(*this);
    }
}

void FullScreenAd::Update() {
    double dt = engine().time.unscaledDeltaTime;
    if (loading_) {
        loadLeft_ -= dt;
        // The small margin absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1e-16, not
        // 0, and would cost one more frame.
        if (loadLeft_ <= 1e-9) {
            loading_ = false;
            loaded_ = provider().Fills(provider().kind(kind()).fillRate);
            if (loaded_) onAdLoaded.Invoke();
            if (!loaded_) {
                Log::Info(std::string("ads: ") + kindName() + " load came back without an ad");
                // A pause of 0 is valid too and loads again at the next Update, since only a
                // negative value means no retry.
                if (autoLoad) retryLeft_ = provider().settings().retrySeconds;
            }
        }
    } else if (retryLeft_ >= 0) {
        retryLeft_ -= dt;
        if (retryLeft_ <= 1e-9) Load();
    }
    RunShowing(dt);
}

void FullScreenAd::RunShowing(double realSeconds) {
    if (!showing_) return;
    // One step serves either the countdown or the wait after it, and what is left of a step is
    // dropped. With 0.1 s left, a step of 0.25 s ends the countdown and leaves closeLeft_
    // untouched.
    if (showLeft_ > 0) {
        showLeft_ -= realSeconds;
        if (showLeft_ <= 1e-9) {
            // Set to exactly 0 before the call, so later steps take the other branch and the
            // countdown ends once.
            showLeft_ = 0;
            OnCountdownEnd();
        }
    } else {
        closeLeft_ -= realSeconds;
        if (closeLeft_ <= 1e-9) EndShowing();
    }
}

// ---- the windowed look -------------------------------------------------------------------------

// House messages are one line; a long one gets a smaller font rather than leaving its box.
float FitText(render::UiPainter& p, const std::string& text, float size, float width) {
    while (size > 12 && p.MeasureTextBold(text, size).x > width) size *= 0.9f;
    // The size falls by a tenth at a time, 44 to 39.6 to 35.64, and stops shrinking at 12 or less,
    // so a very long text can still be wider than its box.
    return size;
}

render::Rect FullScreenAd::CloseRect(const render::Rect& window, float scale) {
    // On a 1280 by 720 window at scale 1 this is a 56-pixel square at (1200, 24).
    float s = 56 * scale;
    return {window.x + window.w - s - 24 * scale, window.y + 24 * scale, s, s};
}

void FullScreenAd::DrawUi(render::UiPainter& p, const render::Rect& window, float scale) {
    if (!showing_) return;
    using render::TextAlign;
    using render::TextVAlign;
    const glm::vec4 white{1, 1, 1, 1}, gold{1.0f, 0.78f, 0.2f, 1}, dim{0.75f, 0.78f, 0.85f, 1};
    p.FillRect(window, {0.03f, 0.04f, 0.07f, 0.97f});

    // The creative: a card with the house message.
    render::Rect card{window.x + window.w * 0.18f, window.y + window.h * 0.2f, window.w * 0.64f,
                      window.h * 0.56f};
    p.FillRect(card, {0.11f, 0.2f, 0.36f, 1}, 18 * scale);
    p.FrameRect(card, gold, 3 * scale, 18 * scale);
    render::Rect badge{card.x + 18 * scale, card.y + 18 * scale, 56 * scale, 30 * scale};
    p.FillRect(badge, gold, 6 * scale);
    p.TextBold(badge, "Ad", 22 * scale, {0.1f, 0.1f, 0.1f, 1}, TextAlign::Center,
               TextVAlign::Middle);
    const auto& msgs = provider().settings().houseMessages;
    // Present has already counted this showing, so with three messages the first showing takes
    // index 1, then 2, then 0.
    std::string message = msgs.empty() ? "" : msgs[static_cast<size_t>(shown_) % msgs.size()];
    render::Rect body{card.x + 30 * scale, card.y + card.h * 0.25f, card.w - 60 * scale,
                      card.h * 0.4f};
    p.TextBold(body, message, FitText(p, message, 44 * scale, body.w), white, TextAlign::Center,
               TextVAlign::Middle);
    render::Rect subRect{body.x, body.y + body.h, body.w, 50 * scale};
    p.Text(subRect, Subtitle(), 26 * scale, dim, TextAlign::Center, TextVAlign::Middle);

    // Countdown bar under the card.
    float total = std::max(ShowTime(), 0.001f);
    // With 15 s in total and 6 left, 0.6 of the bar is filled. The floor on `total` avoids
    // dividing by zero when the show time is 0.
    float done = std::clamp(1.0f - static_cast<float>(showLeft_) / total, 0.0f, 1.0f);
    render::Rect bar{card.x, card.y + card.h + 28 * scale, card.w, 10 * scale};
    p.FillRect(bar, {1, 1, 1, 0.15f}, 5 * scale);
    if (done > 0) p.FillRect({bar.x, bar.y, bar.w * done, bar.h}, gold, 5 * scale);

    render::Rect close = CloseRect(window, scale);
    if (showLeft_ > 0) {
        // Rounds up, so 4.2 s left reads 5 and the label does not reach 0 early; the margin keeps
        // 3.0000001 from reading 4.
        int left = static_cast<int>(std::ceil(showLeft_ - 1e-6));
        std::string label = kind() == AdKind::Rewarded ? "Reward in " + std::to_string(left) + " s"
                                                       : "Close in " + std::to_string(left);
        render::Rect r{close.x - 260 * scale, close.y, 250 * scale, close.h};
        p.Text(r, label, 26 * scale, dim, TextAlign::Right, TextVAlign::Middle);
    } else if (kind() == AdKind::Rewarded) {
        render::Rect r{close.x - 260 * scale, close.y, 250 * scale, close.h};
        p.Text(r, "Reward earned", 26 * scale, gold, TextAlign::Right, TextVAlign::Middle);
    }
    // A rewarded ad may be left early (without its reward); the others only once counted down.
    if (showLeft_ <= 0 || kind() == AdKind::Rewarded) {
        p.FillRect(close, {0, 0, 0, 0.6f}, close.w * 0.5f);
        p.FrameRect(close, white, 2 * scale, close.w * 0.5f);
        p.TextBold(close, "X", 30 * scale, white, TextAlign::Center, TextVAlign::Middle);
    }
}

bool FullScreenAd::HandleClick(float x, float y, const render::Rect& window) {
    if (!showing_) return false;
    // Must match the scale given to DrawUi, or the clickable square would lie off the drawn one.
    float scale = window.h / 720.0f;
    bool closable = showLeft_ <= 0 || kind() == AdKind::Rewarded;
    if (closable && CloseRect(window, scale).Contains(x, y)) Close();
    return true;  // the ad covers the screen: nothing under it gets the click
}

}  // namespace sc
