#include "platform/script/Script.h"

namespace sc {

// Each module that adds script commands registers them here, one line each.
void RegisterInputScriptCommands();
void RegisterAdsScriptCommands();  // platform/ads/AdsScriptCommands.cpp

void RegisterScriptExtensions() {
    RegisterInputScriptCommands();
    RegisterAdsScriptCommands();
}

}  // namespace sc
