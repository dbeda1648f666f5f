#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/script/Script.h"

namespace sc {

// The commands scripts may use, each declared once under its word, or under two words for a family
// ("expect ad"; the family word alone catches the rest). Made with the built-ins; the program adds
// each module's own. A later declaration of the same word replaces the earlier one.
class ScriptCommands {
  public:
    ScriptCommands();

    void Add(const std::string& word, Script::CommandDef def);
    // A family member before the first word alone; nullptr for an unknown command.
    const Script::CommandDef* Find(const Script::Command& command) const;

  private:
    std::map<std::string, Script::CommandDef> table_;
};

// The commands that stand in for the player's hands: pointer, touch, key, axis.
void RegisterInputScriptCommands(ScriptCommands& commands);

class MonkeyRules;
// `monkey SECONDS`: a seeded random player that checks `rules` after every frame (Monkey.h).
void RegisterMonkeyScriptCommands(ScriptCommands& commands,
                                  std::shared_ptr<const MonkeyRules> rules);

}  // namespace sc
