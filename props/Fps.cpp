/*
 * A repeating routine stores the frame rate in count, and OnGUI separately writes that stored
 * value, or an empty string, into the Text. The player's setting is read on each OnGUI call, so a
 * change does not wait for the next reading.
 */
#include "props/Fps.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"
#include "profile/PlayerSettings.h"

namespace sc {

std::string Fps::Label(float count) {
    const double x = count;
    double whole = std::floor(x);
    const double rest = x - whole;
    // 59.5 leaves 0.5 over an odd 59 and goes up to 60; 60.5 leaves 0.5 over an even 60 and stays.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return "FPS: " + std::to_string(static_cast<long long>(whole));
}

void Fps::Start() {
    measuring_ = StartCoroutine(Measure());
}

void Fps::OnEnable() {
    // The handle is still empty if this runs before Start, which then starts the routine itself.
    if (measuring_) StartCoroutine(measuring_);
}

Routine Fps::Measure() {
    txt.Reset(gameObject().GetComponent<Text>());
    for (;;) {
        const float dt = engine().time.unscaledDeltaTime;
        // A frame of 0.02 s gives 50; a zero duration gives 0 instead of a division by zero.
        count = dt > 0 ? 1.0f / dt : 0.0f;
        co_await WaitForSeconds(kInterval);
    }
}

void Fps::OnGUI() {
    // The player may turn the label off on the settings screen.
    if (Text* t = txt.get())
        t->text = PlayerSettings::ShowFps(engine().store()) ? Label(count) : std::string();
}

}  // namespace sc
