// Script commands that look at and steer the local ads provider in headless runs.
#include "platform/ads/AdsScriptCommands.h"

#include <cstdlib>

#include "platform/ads/AdLoadingNotice.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerAd.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Engine.h"
#include "platform/script/Script.h"

namespace sc {

namespace {

// These words serve as placement names too: FindBanner compares them unchanged with a banner's
// placement.
bool IsBanner(const std::string& w) {
    return w == "banner" || w == "custom-banner" || w == "adaptive-banner";
}
bool IsFullScreen(const std::string& w) {
    return w == "interstitial" || w == "rewarded" || w == "app-open";
}
// The whole word must be a number: "12" passes, "12x" stops at the x and fails, and "-1" fails the
// sign test. An empty word needs its own test, since strtol would give 0 with `end` on the
// terminator.
bool IsCount(const std::string& w) {
    char* end = nullptr;
    long v = std::strtol(w.c_str(), &end, 10);
    return !w.empty() && end && *end == '\0' && v >= 0;
}

// Any word other than the first two becomes AppOpen, so callers pass only words that IsFullScreen
// has accepted.
AdKind KindOf(const std::string& w) {
    return w == "interstitial" ? AdKind::Interstitial
           : w == "rewarded"   ? AdKind::Rewarded
                               : AdKind::AppOpen;
}

// Every component of type T in the loaded scenes, inactive objects included.
template <class T, class F>
void ForAll(Engine& e, F&& fn) {
    // The cast also matches classes derived from T, so asking for FullScreenAd reaches the ads of
    // every kind built on it.
    for (Scene* s : e.loadedScenes())
        s->ForEach([&](GameObject& o) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
        });
}

// Returns the first banner with that placement, even on an inactive object, or null if there is
// none.
BannerAd* FindBanner(Engine& e, const std::string& placement) {
    BannerAd* found = nullptr;
    ForAll<BannerAd>(e, [&](BannerAd& b) {
        if (!found && b.placement == placement) found = &b;
    });
    return found;
}

// Unlike FindBanner, this passes over ads whose object is inactive in the hierarchy, so a null
// result can also mean that the ad exists but is switched off.
FullScreenAd* FindFullScreen(Engine& e, AdKind kind) {
    FullScreenAd* found = nullptr;
    ForAll<FullScreenAd>(e, [&](FullScreenAd& a) {
        if (!found && a.kind() == kind && a.gameObject().activeInHierarchy()) found = &a;
    });
    return found;
}

const char* kExpectUsage =
    "usage: expect ad banner|custom-banner|adaptive-banner visible true|false | expect ad BANNER "
    "position N | "
    "expect ad interstitial|rewarded|app-open shown N | expect ad notice visible true|false";
const char* kAdUsage = "usage: ad ready interstitial|rewarded|app-open true|false | ad reward";

}  // namespace

// Each command is a pair of functions. The first checks the words and returns the usage text if
// they are wrong; the second acts on the engine and returns an empty string on success or a
// message on failure. The second indexes the words without checking them again, so a new form has
// to be added to both.
void RegisterAdsScriptCommands(ScriptCommands& commands) {
    commands.Add(
        "expect ad",
        {[](const Registry&, const Script::Command& c) -> std::string {
             const auto& w = c.words;
             // The command's own two words count: in "expect ad rewarded shown 2" the subject is
             // w[2], the property w[3] and the value w[4].
             if (w.size() != 5) return kExpectUsage;
             if (IsBanner(w[2]) && w[3] == "visible" && IsBool(w[4])) return {};
             if (IsBanner(w[2]) && w[3] == "position" && IsCount(w[4])) return {};
             if (IsFullScreen(w[2]) && w[3] == "shown" && IsCount(w[4])) return {};
             if (w[2] == "notice" && w[3] == "visible" && IsBool(w[4])) return {};
             return kExpectUsage;
         },
         [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
             const auto& w = c.words;
             if (w[2] == "notice") {
                 bool up = false;
                 // One visible notice is enough. With no notice component loaded the result is
                 // false, so expecting "visible false" passes.
                 ForAll<AdLoadingNotice>(e,
                                         [&](AdLoadingNotice& n) { up |= n.isActiveAndEnabled(); });
                 bool want = w[4] == "true";
                 return up == want ? ""
                                   : std::string("expected the ad notice visible ") + w[4] +
                                         ", saw " + (up ? "true" : "false");
             }
             if (IsBanner(w[2])) {
                 BannerAd* b = FindBanner(e, w[2]);
                 // A missing banner fails even when "visible false" is expected, unlike a missing
                 // notice.
                 if (!b) return "no banner with placement \"" + w[2] + "\" in the loaded scenes";
                 if (w[3] == "visible") {
                     bool want = w[4] == "true";
                     return b->visible() == want ? ""
                                                 : "expected " + w[2] + " visible " + w[4] +
                                                       ", saw " + (b->visible() ? "true" : "false");
                 }
                 int want = std::atoi(w[4].c_str());
                 return b->position == want ? ""
                                            : "expected " + w[2] + " at position " + w[4] +
                                                  ", saw " + std::to_string(b->position);
             }
             // Existing is used so that looking does not create a provider. Without one the count
             // reads as 0, so "shown 0" passes. The count belongs to the provider, so it covers
             // showings from earlier scenes for as long as that provider lives.
             auto provider = AdsProvider::Existing(e);
             int shown = provider ? provider->shownCount(KindOf(w[2])) : 0;
             int want = std::atoi(w[4].c_str());
             return shown == want ? ""
                                  : "expected " + w[4] + " " + w[2] + " showings so far, saw " +
                                        std::to_string(shown);
         }});
    commands.Add("ad",
                 {[](const Registry&, const Script::Command& c) -> std::string {
                      const auto& w = c.words;
                      if (w.size() == 2 && w[1] == "reward") return {};
                      if (w.size() == 4 && w[1] == "ready" && IsFullScreen(w[2]) && IsBool(w[3]))
                          return {};
                      return kAdUsage;
                  },
                  [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                      const auto& w = c.words;
                      if (w[1] == "reward") {
                          FullScreenAd* ad = FindFullScreen(e, AdKind::Rewarded);
                          if (!ad || !ad->showing()) return "no rewarded ad is on screen";
                          // A showing past its countdown is reported as an error, so
                          // FinishCountdown is called only while the countdown still runs.
                          if (ad->countdownDone())
                              return "the rewarded showing on screen has already ended";
                          ad->FinishCountdown();
                          return {};
                      }
                      // Only the first active ad of the kind is forced; others of the same kind
                      // keep their state.
                      FullScreenAd* ad = FindFullScreen(e, KindOf(w[2]));
                      if (!ad) return "no active " + w[2] + " ad in the loaded scenes";
                      ad->ForceReady(w[3] == "true");
                      return {};
                  }});
}

}  // namespace sc
