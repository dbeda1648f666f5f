#pragma once
#include "menu/LevelUnlockList.h"
#include "profile/SaveKeys.h"

namespace sc {

// The parking level list; the parking finish point opens the level after the one finished.
class ParkingLevelManager : public LevelUnlockList {
  public:
    ParkingLevelManager() : LevelUnlockList(keys::ParkingLevelUnlockedPrefix, "Parking") {}
    SC_REFLECT(ParkingLevelManager) { t.inherit<LevelUnlockList>(); }
};

}  // namespace sc
