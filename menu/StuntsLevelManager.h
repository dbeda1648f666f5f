#pragma once
#include "menu/LevelUnlockList.h"
#include "profile/SaveKeys.h"

namespace sc {

// The stunt level list; the stunt finish point opens the level after the one finished.
class StuntsLevelManager : public LevelUnlockList {
  public:
    StuntsLevelManager() : LevelUnlockList(keys::StuntsLevelUnlockedPrefix, "Stunts") {}
    SC_REFLECT(StuntsLevelManager) { t.inherit<LevelUnlockList>(); }
};

}  // namespace sc
