/*
 * Registers one script command as a pair of functions: the first checks the words, the second
 * compares an object's position with a point. In both an empty string means success and anything
 * else is the message.
 */
#include "modes/StuntScriptCommands.h"

#include <glm/glm.hpp>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/script/ScriptCommands.h"

namespace sc {

void RegisterStuntScriptCommands(ScriptCommands& commands) {
    commands.Add("expect near",
                 {[](const Registry&, const Script::Command& c) -> std::string {
                      const auto& w = c.words;
                      // The command's own two words count, so PATH is w[2] and METRES w[6]. The
                      // second function converts these words without testing them again, so it
                      // relies on this check.
                      if (w.size() == 7 && IsNumber(w[3], false) && IsNumber(w[4], false) &&
                          IsNumber(w[5], false) && IsNumber(w[6], false) && std::stod(w[6]) >= 0)
                          return {};
                      return "usage: expect near PATH X Y Z METRES";
                  },
                  [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                      const auto& w = c.words;
                      GameObject* o = e.Find(w[2]);
                      if (!o) return "no object at \"" + w[2] + "\"";
                      const glm::vec3 want(std::stof(w[3]), std::stof(w[4]), std::stof(w[5]));
                      const glm::vec3 at = o->transform().position();
                      const float off = glm::distance(at, want);
                      // The limit itself passes: an object at (3, 0, 4) is 5 m from the origin and
                      // meets METRES 5.
                      if (off <= std::stof(w[6])) return {};
                      std::ostringstream s;
                      s << "\"" << w[2] << "\" is at (" << at.x << ", " << at.y << ", " << at.z
                        << "), " << off << " m from the point";
                      return s.str();
                  }});
}

}  // namespace sc
