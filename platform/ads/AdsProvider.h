#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/ads/AdsSettings.h"
#include "platform/core/Ref.h"

namespace sc {

class Engine;
class FullScreenAd;

enum class AdKind { Interstitial, Rewarded, AppOpen };

// The local stand-in for the ads mediation SDK: one per engine, shared by its ad components, which
// keep it alive. It holds the settings, the interstitial frequency cap and the count of showings,
// which outlive the scene whose ad component showed them, and knows which full-screen ad is on
// screen: while one is, the program holds the game behind it (see `CoversGame`).
class AdsProvider {
  public:
    // The engine's provider, made (and its settings read) on first use.
    static std::shared_ptr<AdsProvider> Of(Engine& engine);
    // The engine's provider if one is alive, without making one.
    static std::shared_ptr<AdsProvider> Existing(Engine& engine);

    explicit AdsProvider(Engine& engine);
    const AdsSettings& settings() const { return settings_; }
    AdsSettings& settings() { return settings_; }
    const AdsSettings::Kind& kind(AdKind k) const;

    // Whether a full-screen ad of that kind may go on screen now: no other one showing, and for
    // interstitials and app-open ads the frequency cap run out since the last full-screen ad
    // closed. Rewarded ads, which the player asks for, load and show on their own schedule, as a
    // mediation SDK's do.
    bool MayShowFullScreen(AdKind k) const;
    void NoteShown(FullScreenAd& ad);
    void NoteClosed(FullScreenAd& ad);
    int shownCount(AdKind k) const { return shown_[static_cast<size_t>(k)]; }
    bool fullScreenShowing() const;

    // A full-screen ad covers the game, as one covers an app on a phone: the program then runs no
    // game frame (no game time, physics or component moments, the game's sounds held) and lets
    // `RunCovering` move the ad's own real-time clock instead, until the ad closes.
    bool CoversGame() const { return fullScreenShowing(); }
    void RunCovering(double realSeconds);

    // One seeded roll against the fill rate.
    bool Fills(float fillRate);

  private:
    Engine& engine_;
    AdsSettings settings_;
    std::array<int, 3> shown_{};
    std::vector<Ref<FullScreenAd>> showing_;
    double lastClosedAt_ = -1;  // real time; -1 before the first full-screen ad
};

}  // namespace sc
