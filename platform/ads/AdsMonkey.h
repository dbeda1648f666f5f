#pragma once

namespace sc {

class MonkeyRules;

// The monkey's hand for full-screen ads: a rewarded showing is watched to its end or closed
// early, the others are closed once their countdown allows or left to close by themselves, all
// through the close control as a player would.
void AddAdsMonkeyHands(MonkeyRules& rules);

// "the game stands still behind a full-screen ad": from the frame an ad went on screen until it
// closes, no game time, physics step or game frame passes.
void AddAdsMonkeyInvariants(MonkeyRules& rules);

}  // namespace sc
