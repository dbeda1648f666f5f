#include "platform/analytics/Analytics.h"

namespace sc {

void Analytics::StartSender() {
    sender_ = std::thread([this] { Send(); });
}

}  // namespace sc
