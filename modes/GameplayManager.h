#pragma once
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/vehicle/FollowCamera.h"

namespace sc {

// The city's hub: activates the car chosen in the garage, holds the pop-ups and panels that the
// city's cameras and pick-ups write into, reports the car's speed and serves the pause panel.
// Its instance is how the city's other pieces (and the customization managers outside the
// garage) find the player's car.
class GameplayManager : public Component {
  public:
    static inline Ref<GameplayManager> instance;

    Ref<Dashboard> dashboardInputs;
    std::vector<Ref<GameObject>> Cars;
    Ref<GameObject> PlayerCar;
    Ref<GameObject> CashCollectedObject;
    Ref<Text> CollectedCashText;
    Ref<GameObject> DiamondCollectedObject;
    Ref<Text> CollectedDiamondText;
    Ref<GameObject> SpeedCam;
    Ref<Text> SpeedCamSpeedText;
    Ref<GameObject> _pauseScreen;
    Ref<AudioSource> sfx_source;
    AudioClip CollectedObjectClip;
    // Not in the design's table: the follow camera that is pointed at the activated car, so the
    // city's camera needs no search of its own.
    Ref<FollowCamera> followCamera;

    void Awake() override;
    void Start() override;

    int CalculateSpeed() const;
    // For signs that turn with the car: faces `t` along `car`'s heading, or, with no car yet, takes
    // the hub's player car for the next frame. Without a hub it never turns.
    static void FaceAlongCar(Transform& t, Ref<GameObject>& car);
    void PauseBtn();
    void ResumeBtn();
    void RestartBtn();
    void HomeBtn();
    // The car back on its wheels where it is (DrivingActions' reset); false with no car.
    bool ResetCar();

    SC_REFLECT(GameplayManager) {
        t.SC_FIELD(dashboardInputs)
            .SC_FIELD(Cars)
            .SC_FIELD(PlayerCar)
            .SC_FIELD(CashCollectedObject)
            .SC_FIELD(CollectedCashText)
            .SC_FIELD(DiamondCollectedObject)
            .SC_FIELD(CollectedDiamondText)
            .SC_FIELD(SpeedCam)
            .SC_FIELD(SpeedCamSpeedText)
            .SC_FIELD(_pauseScreen)
            .SC_FIELD(sfx_source)
            .SC_FIELD(CollectedObjectClip)
            .SC_FIELD(followCamera)
            .SC_OP(PauseBtn)
            .SC_OP(ResumeBtn)
            .SC_OP(RestartBtn)
            .SC_OP(HomeBtn);
    }
};

}  // namespace sc
