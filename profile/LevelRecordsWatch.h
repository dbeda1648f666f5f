#pragma once
#include <map>
#include <string>

#include "profile/LevelRecords.h"

namespace sc {

class Engine;

// Watches the levels' kept results from one look to the next: a best time may only get quicker
// and the stars only more, and what is kept is sound (level_records::Read finds no damage).
class LevelRecordsWatch {
  public:
    explicit LevelRecordsWatch(Engine& engine);
    // "" when every record only improved since the last look, else what changed.
    std::string Check(Engine& engine);

    static constexpr int kLevels = 16;  // per mode, past every shipped list

  private:
    std::map<std::string, level_records::Record> seen_;
};

}  // namespace sc
