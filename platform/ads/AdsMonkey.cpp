/*
 * Adds two things to the monkey's rules: a check that the engine's clocks stay put while an ad
 * covers the game, and a hand that deals with the ad on screen. The check asks the provider
 * whether the game is covered, while the hand searches the loaded scenes for the showing ad. Each
 * keeps its memory between calls in a shared pointer captured by its lambda.
 */
#include "platform/ads/AdsMonkey.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/ads/FullScreenAd.h"
#include "platform/core/Engine.h"
#include "platform/script/MonkeyRules.h"

namespace sc {

namespace {

// Returning from the lambda skips one object, not the walk, so `found` is tested again for each
// object to keep the first hit.
FullScreenAd* ShowingAd(Engine& e) {
    FullScreenAd* found = nullptr;
    for (Scene* s : e.loadedScenes())
        s->ForEach([&](GameObject& o) {
            if (found || !o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (auto* ad = dynamic_cast<FullScreenAd*>(c.get()); ad && ad->showing())
                    found = ad;
        });
    return found;
}

// What the hand decided for the showing on screen.
struct Answer {
    const FullScreenAd* ad = nullptr;
    int showing = -1;
    bool leaveEarly = false;
};

// Both ends are included: Between(rng, 0, 2) gives 0, 1 or 2, so comparing it with 0 succeeds one
// time in three.
int Between(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// The clocks a held game must keep as they were.
struct GameClocks {
    double time, fixedTime;
    int64_t frame;
    bool operator==(const GameClocks&) const = default;
};

}  // namespace

void AddAdsMonkeyInvariants(MonkeyRules& rules) {
    rules.AddInvariant(
        "the game stands still behind a full-screen ad", [](Engine&) -> MonkeyRules::Check {
            auto held = std::make_shared<std::optional<GameClocks>>();
            return [held](Engine& e) -> std::string {
                auto ads = AdsProvider::Existing(e);
                // Dropping the baseline here makes the next ad start from its own clocks.
                if (!ads || !ads->CoversGame()) {
                    held->reset();
                    return {};
                }
                const GameClocks now{e.time.time, e.time.fixedTime, e.time.frameCount};
                if (!*held) *held = now;  // the frame it came on ran to its end
                // Exact comparison of the doubles is enough, because a held clock is not advanced
                // at all. The baseline stays put after a mismatch, so the message gives the whole
                // drift since the ad came on.
                if (now == **held) return {};
                char seen[160];
                std::snprintf(seen, sizeof seen,
                              "game time went from %.3f s to %.3f s and %lld "
                              "frames ran while an ad covered the game",
                              (*held)->time, now.time,
                              static_cast<long long>(now.frame - (*held)->frame));
                return seen;
            };
        });
}

void AddAdsMonkeyHands(MonkeyRules& rules) {
    rules.AddHand([](Engine&) -> MonkeyRules::Offer {
        auto answer = std::make_shared<Answer>();
        return [answer](Engine& e, std::mt19937& rng, MonkeyGesture& g) {
            FullScreenAd* ad = ShowingAd(e);
            if (!ad) return false;
            // The ad and its count together identify one showing, so the choice to leave early is
            // rolled once per showing and not again on each call.
            if (ad != answer->ad || ad->shownCount() != answer->showing) {
                *answer = {ad, ad->shownCount(),
                           ad->kind() == AdKind::Rewarded && Between(rng, 0, 2) == 0};
            }
            render::Rect window{0, 0, e.screenSize.x, e.screenSize.y};
            render::Rect close = FullScreenAd::CloseRect(window, window.h / 720.0f);
            glm::vec2 centre{close.x + close.w * 0.5f, close.y + close.h * 0.5f};
            // Once the countdown is done, an early leaver takes the same coin toss below as the
            // rest.
            if (answer->leaveEarly && !ad->countdownDone()) {
                g.Idle(Between(rng, 1, 180)).Click(centre, Between(rng, 1, 6));
            } else if (!ad->countdownDone()) {
                g.Idle(15);  // watching
            } else if (Between(rng, 0, 1) == 0) {
                g.Idle(Between(rng, 1, 60)).Click(centre, Between(rng, 1, 6));
            } else {
                g.Idle(30);  // until it closes by itself
            }
            return true;
        };
    });
}

}  // namespace sc
