/*
 * Makes a toast from the Message prefab, fills and places it, and gives it a limited life.
 * ShowMessage checks the copy's structure before it touches anything, then calls SetPosition and
 * RemoveClone. The ToastLifetime component on the copy waits and destroys the whole object, so
 * callers need not remove it.
 */
#include "services/SSTools.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sc {

GameObject* SSTools::ShowMessage(Engine& engine, const std::string& msg, Position position,
                                 Time time) {
    Scene* scene = engine.activeScene();
    if (!scene) return nullptr;
    std::string error;
    GameObject* copy = engine.Instantiate("Message", *scene, &error);
    if (!copy) {
        Log::Error("toast \"" + msg + "\" not shown: " + error);
        return nullptr;
    }
    // Each step down yields null when a child or component is absent, so the single test below
    // covers every malformed prefab.
    GameObject* box = copy->children().empty() ? nullptr : copy->children()[0].get();
    GameObject* label = box && !box->children().empty() ? box->children()[0].get() : nullptr;
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    RectTransform* rect = box ? box->GetComponent<RectTransform>() : nullptr;
    if (!text || !rect) {
        Log::Error("toast \"" + msg +
                   "\" not shown: the Message prefab needs a box with a rect and a text label");
        // No lifetime has been set yet, so a rejected copy must be destroyed here or it could stay
        // in the scene.
        engine.Destroy(*copy);
        return nullptr;
    }
    text->text = msg;
    SetPosition(*rect, position);
    RemoveClone(*copy, time);
    return copy;
}

void SSTools::SetPosition(RectTransform& box, Position position) {
    // Both anchors meet at the middle of one screen edge, and the offset moves the box 100 units
    // inward: down from the top, up from the bottom.
    if (position == Position::top) {
        box.anchorMin = box.anchorMax = {0.5f, 1.0f};
        box.anchoredPosition = {0.5f, -100.0f};
    } else {
        box.anchorMin = box.anchorMax = {0.5f, 0.0f};
        box.anchoredPosition = {0.5f, 100.0f};
    }
}

void SSTools::RemoveClone(GameObject& clone, Time time) {
    float seconds = time == Time::twoSecond ? 2.0f : time == Time::oneSecond ? 1.0f : 3.0f;
    ToastLifetime* life = clone.GetComponent<ToastLifetime>();
    // A lifetime already on the prefab is reused, so two timers never compete. Its seconds must be
    // set before Expire starts, which reads the value once.
    if (!life) life = &clone.AddComponent<ToastLifetime>();
    life->seconds = seconds;
}

void ToastLifetime::Start() {
    StartCoroutine(Expire());
}

Routine ToastLifetime::Expire() {
    co_await WaitForSecondsRealtime(seconds);
    engine().Destroy(gameObject());
}

}  // namespace sc
