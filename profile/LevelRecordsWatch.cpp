/*
 * Compares the stored level records with those seen at the previous look and describes damage or
 * any loss. The constructor runs Check once to fill seen_ and drops its message.
 */
#include "profile/LevelRecordsWatch.h"

#include "platform/core/Engine.h"
#include "platform/store/SaveStore.h"

namespace sc {

LevelRecordsWatch::LevelRecordsWatch(Engine& engine) {
    Check(engine);
}

std::string LevelRecordsWatch::Check(Engine& engine) {
    const SaveStore* store = engine.store();
    if (!store) return {};
    std::string broken;
    for (const char* mode : {"Stunts", "Parking"})
        for (int level = 0; level < kLevels; ++level) {
            std::string error;
            const level_records::Record now = level_records::Read(*store, mode, level, &error);
            const std::string name = std::string(mode) + " level " + std::to_string(level);
            // On a first sight this inserts the baseline, so there is nothing to compare yet.
            auto [it, first] = seen_.try_emplace(name, now);
            if (!error.empty()) broken += name + ": " + error + "; ";
            if (!first) {
                const level_records::Record was = it->second;
                if (was.bestMs > 0 && (now.bestMs == 0 || now.bestMs > was.bestMs))
                    broken += name + ": best time went from " + std::to_string(was.bestMs) +
                              " ms to " + std::to_string(now.bestMs) + " ms; ";
                if (now.stars < was.stars)
                    broken += name + ": stars went from " + std::to_string(was.stars) + " to " +
                              std::to_string(now.stars) + "; ";
            }
            // The baseline moves even after a loss, so a drop is reported once, while damage is
            // reported at each look until it is replaced.
            it->second = now;
        }
    return broken;
}

}  // namespace sc
