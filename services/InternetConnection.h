#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Covers the screen while the device reports no network, once a second of real time; three taps
// on a hidden control switch the gate off for the rest of the run.
class InternetConnection : public Component {
  public:
    Ref<GameObject> internetScreen;
    bool isPaused = false;
    bool checkConnection = false;
    int clickCounter = 0;

    void Start() override;
    Routine CheckInternetConnection();
    bool IsInternetAvailable();
    void PauseGame();
    void ResumeGame();
    void ExitApp();
    void HiddenBtn();

    SC_REFLECT(InternetConnection) {
        t.SC_FIELD(internetScreen)
            .SC_FIELD(isPaused)
            .SC_FIELD(checkConnection)
            .SC_FIELD(clickCounter)
            .SC_OP(PauseGame)
            .SC_OP(ResumeGame)
            .SC_OP(ExitApp)
            .SC_OP(HiddenBtn);
    }
};

}  // namespace sc
