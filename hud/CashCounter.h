#pragma once
#include <string>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// The cash balance on the HUD. When the stored balance grows (a speed camera paid, a coin in the
// glass) the gain rises into the counter as "+300" while the number counts up to the new balance
// and swells for a moment; a balance that falls is shown at once.
class CashCounter : public Component {
  public:
    Ref<Text> amountText;       // the balance, with the culture's thousands separators
    Ref<Text> gainText;         // its object is shown while a gain rises
    float countSeconds = 0.9f;  // game seconds from the old number to the new
    float rise = 56;            // reference pixels the gain rises into the counter
    float swell = 0.18f;        // the counter's growth at the middle of a count

    // Out.
    int balance = 0;  // the stored balance it heads for
    int shown = 0;    // the number on the counter now

    void Start() override;
    void LateUpdate() override;

    SC_REFLECT(CashCounter) {
        t.SC_FIELD(amountText)
            .SC_FIELD(gainText)
            .SC_FIELD(countSeconds)
            .SC_FIELD(rise)
            .SC_FIELD(swell)
            .SC_FIELD(balance)
            .SC_FIELD(shown);
    }

  private:
    int Stored() const;
    void Show(int value);
    void Animate(float t);

    int from_ = 0;
    float elapsed_ = 0;
    bool counting_ = false;
    int written_ = -1;  // the number last put into the text
    bool haveWritten_ = false;
    glm::vec2 gainHome_{0};
    float gainAlpha_ = 1;
};

}  // namespace sc
