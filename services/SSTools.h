#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

class Engine;
class GameObject;

// Short text messages (toasts) at the top or bottom of the screen. The look is the prefab
// "Message": a canvas whose first child is the box and the box's first child the label.
class SSTools {
  public:
    enum class Position { top = 0, bottom = 1 };
    enum class Time { threeSecond = 0, twoSecond = 1, oneSecond = 2 };

    // The shown copy, or nullptr when the template cannot be made (logged).
    static GameObject* ShowMessage(Engine& engine, const std::string& msg, Position position,
                                   Time time);
    static void SetPosition(RectTransform& box, Position position);
    static void RemoveClone(GameObject& clone, Time time);
};

// Ends a toast after its lifetime in real time, so a toast shown while the game is paused goes too.
class ToastLifetime : public Component {
  public:
    float seconds = 3;
    void Start() override;
    SC_REFLECT(ToastLifetime) { t.SC_FIELD(seconds); }

  private:
    Routine Expire();
};

}  // namespace sc
