/*
 * Keeps what the program registers for monkey runs, in the order it was added, and answers two
 * questions from it: whether an error line contains a registered text, and whether a registered
 * pause is in effect.
 */
#include "platform/script/MonkeyRules.h"

namespace sc {

void MonkeyRules::AddInvariant(std::string name, Watcher watch) {
    invariants_.push_back({std::move(name), std::move(watch)});
}

void MonkeyRules::AddHand(Hand hand) {
    hands_.push_back(std::move(hand));
}

void MonkeyRules::AllowError(std::string text) {
    allowedErrors_.push_back(std::move(text));
}

void MonkeyRules::AddPause(std::function<bool(const Engine&)> paused) {
    pauses_.push_back(std::move(paused));
}

bool MonkeyRules::ErrorAllowed(const std::string& line) const {
    // With nothing registered, no error is allowed.
    for (const auto& t : allowedErrors_)
        if (line.find(t) != std::string::npos) return true;
    return false;
}

bool MonkeyRules::Paused(const Engine& engine) const {
    for (const auto& p : pauses_)
        if (p(engine)) return true;
    return false;
}

}  // namespace sc
