#include "platform/analytics/Analytics.h"

namespace sc {

std::future<int> Analytics::CheckDependenciesLater() const {
    return std::async(std::launch::async, [this] { return CheckDependencies(); });
}

void Analytics::StartSender() {
    sender_ = std::thread([this] { Send(); });
}

}  // namespace sc
