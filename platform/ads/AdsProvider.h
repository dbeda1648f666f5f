#pragma once
#include <array>
#include <memory>

#include "platform/ads/AdsSettings.h"

namespace sc {

class Engine;

enum class AdKind { Interstitial, Rewarded, AppOpen };

// The local stand-in for the ads mediation SDK: one per engine, shared by its ad components, which
// keep it alive. It holds the settings, the frequency cap across all full-screen ads and the count
// of showings, which outlive the scene whose ad component showed them.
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

    // Whether a full-screen ad may go on screen now (no other showing, cap elapsed).
    bool MayShowFullScreen() const;
    void NoteShown(AdKind k);
    void NoteClosed();
    int shownCount(AdKind k) const { return shown_[static_cast<size_t>(k)]; }
    bool fullScreenShowing() const { return showing_ > 0; }

    // One seeded roll against the fill rate.
    bool Fills(float fillRate);

  private:
    Engine& engine_;
    AdsSettings settings_;
    std::array<int, 3> shown_{};
    int showing_ = 0;
    double lastClosedAt_ = -1;  // real time; -1 before the first full-screen ad
};

}  // namespace sc
