#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// The daily rewards' payouts: each adds the day being claimed to a stored counter.
class VQ_CustomRewardMethods : public Component {
  public:
    std::string cashRewardID;
    std::string diamondRewardID;
    std::string specialRewardID;

    void GiveCashReward();
    void GiveDiamondReward();
    void GiveSpecialReward() {}

    SC_REFLECT(VQ_CustomRewardMethods) {
        t.SC_FIELD(cashRewardID)
            .SC_FIELD(diamondRewardID)
            .SC_FIELD(specialRewardID)
            .SC_OP(GiveCashReward)
            .SC_OP(GiveDiamondReward)
            .SC_OP(GiveSpecialReward);
    }

  private:
    void Credit(const std::string& key);
};

}  // namespace sc
