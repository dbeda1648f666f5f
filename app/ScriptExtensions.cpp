#include "platform/script/Script.h"

namespace sc {

// Each module that adds script commands registers them here, one line each.
void RegisterInputScriptCommands();

void RegisterScriptExtensions() {
    RegisterInputScriptCommands();
}

}  // namespace sc
