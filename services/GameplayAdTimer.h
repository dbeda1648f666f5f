#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Asks for an interstitial every fixed interval of game time. The count runs at 10 tenths a
// second, but every second after the first restarts at 9 tenths, so it lasts 0.9 s.
class GameplayAdTimer : public Component {
  public:
    int minuteCount = 0;
    int secondCount = 0;
    float milliCount = 0;
    int _minCount = 0;
    int _secCount = 0;
    float _milliCount = 0;

    void Start() override;
    void Update() override;
    void ShowAd();

    SC_REFLECT(GameplayAdTimer) {
        t.SC_FIELD(minuteCount)
            .SC_FIELD(secondCount)
            .SC_FIELD(milliCount)
            .SC_FIELD(_minCount)
            .SC_FIELD(_secCount)
            .SC_FIELD(_milliCount)
            .SC_OP(ShowAd);
    }

  private:
    void Reload();
    // The running tenths in double: a float count taking 1/60 s off each frame misses 0 by a hair
    // and every 0.9 s stretch then lasts a frame longer. `_milliCount` mirrors it.
    double tenths_ = 0;
};

}  // namespace sc
