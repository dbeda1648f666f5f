/*
 * Builds numbered store keys and adds to balances without overflow.
 */
#include "profile/SaveKeys.h"

#include "platform/core/Log.h"

namespace sc::keys {

std::string IndexText(int index) {
    if (index < 0) {
        Log::Error("saved key with a negative index " + std::to_string(index) + " refused");
        return {};
    }
    return std::to_string(index);
}

std::string IndexBehind(std::string_view prefix, int index) {
    std::string n = IndexText(index);
    // An empty index text is passed on, so a negative index never yields the bare prefix as a key.
    return n.empty() ? n : std::string(prefix) + n;
}

std::string IndexInFront(int index, std::string_view suffix) {
    std::string n = IndexText(index);
    return n.empty() ? n : n + std::string(suffix);
}

}  // namespace sc::keys

namespace sc::keys {
int AddToBalance(int balance, int value) {
    // Summed in 64 bits, so 2147483600 + 100 is seen to pass the limit and gives 2147483647.
    long long sum = static_cast<long long>(balance) + value;
    if (sum > 2147483647LL) return 2147483647;
    if (sum < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(sum);
}
}  // namespace sc::keys
