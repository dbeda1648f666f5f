/*
 * Draws a banner strip at one of six window positions while its object is active. Update fetches
 * the provider and adds up real time; DrawUi places the strip and uses that time to choose a house
 * message when the banner has no text of its own.
 */
#include "platform/ads/BannerAd.h"

#include "platform/ads/FullScreenAd.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sc {

void BannerAd::SetPosition(int code) {
    if (code >= 0 && code < kPositions) position = code;
}

bool BannerAd::visible() const {
    return isActiveAndEnabled();
}

void BannerAd::Update() {
    if (!provider_) provider_ = AdsProvider::Of(engine());
    shownFor_ += engine().time.unscaledDeltaTime;
}

render::Rect BannerAd::StripRect(const render::Rect& window, float scale) const {
    // 320x50 reference pixels, the standard phone banner, scaled with the UI.
    float w = adaptive ? window.w : 320 * scale * 1.3f;
    // At scale 1 a plain banner is 416 by 80, and an adaptive one is 60 high across the whole
    // window.
    float h = 50 * scale * (adaptive ? 1.2f : 1.6f);
    // The field can be set without SetPosition, so a code out of range is drawn as 0. Code 5 gives
    // the bottom row and column 2, the bottom right.
    int p = position >= 0 && position < kPositions ? position : 0;
    bool bottom = p >= 3;
    int column = p % 3;  // 0 centre, 1 left, 2 right
    float x = column == 1   ? window.x
              : column == 2 ? window.x + window.w - w
                            : window.x + (window.w - w) * 0.5f;
    float y = bottom ? window.y + window.h - h : window.y;
    return {x, y, w, h};
}

void BannerAd::DrawUi(render::UiPainter& p, const render::Rect& window, float scale) {
    if (!visible()) return;
    using render::TextAlign;
    using render::TextVAlign;
    render::Rect r = StripRect(window, scale);
    p.FillRect(r, {0.97f, 0.97f, 0.95f, 1});
    p.FrameRect(r, {0.55f, 0.58f, 0.62f, 1}, 1.5f * scale);
    render::Rect badge{r.x + 8 * scale, r.y + 8 * scale, 36 * scale, 22 * scale};
    p.FillRect(badge, {1.0f, 0.78f, 0.2f, 1}, 4 * scale);
    p.TextBold(badge, "Ad", 16 * scale, {0.1f, 0.1f, 0.1f, 1}, TextAlign::Center,
               TextVAlign::Middle);
    std::string text = message;
    if (text.empty() && provider_) {
        const auto& msgs = provider_->settings().houseMessages;
        // With a refresh of 30 s, 65 s on screen gives turn 2, the third of three messages; the
        // modulo below then starts the list over.
        auto turn = static_cast<size_t>(shownFor_ / provider_->settings().bannerRefreshSeconds);
        if (!msgs.empty()) text = msgs[turn % msgs.size()];
    }
    render::Rect body{badge.x + badge.w + 8 * scale, r.y, r.w - badge.w - 24 * scale, r.h};
    p.TextBold(body, text, FitText(p, text, 22 * scale, body.w - 8 * scale),
               {0.12f, 0.16f, 0.26f, 1}, TextAlign::Center, TextVAlign::Middle);
}

}  // namespace sc
