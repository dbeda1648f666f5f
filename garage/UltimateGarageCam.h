#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class Camera;

// The garage camera: orbits the car on display while the player drags, zooms with the wheel,
// keeps turning slowly in the direction of the last drag, and flies to fixed viewpoints and back.
// It also eases the main camera's field of view, so each visit opens with a zoom-out.
class UltimateGarageCam : public Component {
  public:
    static inline Ref<UltimateGarageCam> instance;

    Ref<GameObject> MainTarget;
    Ref<GameObject> DefaultPosition;
    float distance = 7.0f;
    float dragSpeed = 3.0f;
    float AutoRotateSpeed = 20.0f;
    float yMinLimit = 1.0f;
    float yMaxLimit = 20.0f;
    float distanceMin = 5.0f;
    float distanceMax = 10.0f;
    float smoothTime = 20.0f;
    int Layermask = 0;  // layer i is bit i; -1 is every layer
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    float velocityX = 0;
    float velocityY = 0;
    bool isAuomated = true;
    bool ClockwiseRotation = true;
    bool lerp = false;
    float lerpSpeed = 1.5f;
    float startTime = 0;
    Ref<GameObject> CurrentTransform;
    Ref<GameObject> DestinationTransform;
    glm::vec3 angle{0, 0, 0};
    float TotalDistance = 0;
    bool IsActive = false;
    bool StartLerp = false;
    bool CanScroll = true;
    bool isInitialPosition = false;
    bool DefaultAudtomatedValue = false;
    float currentFOV = 0;
    float requiredFOV = 0;
    bool canStartFOV = false;
    float fovSpeed = 1.0f;
    bool dragging = false;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    // Flies to the viewpoint; orbit and idle rotation stop until InitialPosition.
    void CameraLerp(GameObject* lerpTransform);
    // The same for scene data, which names the viewpoint by its path.
    void CameraLerp(std::string lerpTransform);
    void InitialPosition();
    void SwitchFocusPoint(GameObject* focuspoint);
    void SwitchFocusPoint(std::string focuspoint);
    void ApplyFOVSettings(float fov);

    static float ClampAngle(float angle, float min, float max);

    SC_REFLECT(UltimateGarageCam) {
        t.SC_FIELD(MainTarget)
            .SC_FIELD(DefaultPosition)
            .SC_FIELD(distance)
            .SC_FIELD(dragSpeed)
            .SC_FIELD(AutoRotateSpeed)
            .SC_FIELD(yMinLimit)
            .SC_FIELD(yMaxLimit)
            .SC_FIELD(distanceMin)
            .SC_FIELD(distanceMax)
            .SC_FIELD(smoothTime)
            .SC_FIELD(Layermask)
            .SC_FIELD(rotationYAxis)
            .SC_FIELD(rotationXAxis)
            .SC_FIELD(velocityX)
            .SC_FIELD(velocityY)
            .SC_FIELD(isAuomated)
            .SC_FIELD(ClockwiseRotation)
            .SC_FIELD(lerp)
            .SC_FIELD(lerpSpeed)
            .SC_FIELD(startTime)
            .SC_FIELD(CurrentTransform)
            .SC_FIELD(DestinationTransform)
            .SC_FIELD(angle)
            .SC_FIELD(TotalDistance)
            .SC_FIELD(IsActive)
            .SC_FIELD(StartLerp)
            .SC_FIELD(CanScroll)
            .SC_FIELD(isInitialPosition)
            .SC_FIELD(DefaultAudtomatedValue)
            .SC_FIELD(currentFOV)
            .SC_FIELD(requiredFOV)
            .SC_FIELD(canStartFOV)
            .SC_FIELD(fovSpeed)
            .SC_FIELD(dragging)
            .op("CameraLerp", static_cast<void (Self::*)(std::string)>(&Self::CameraLerp))
            .SC_OP(InitialPosition)
            .op("SwitchFocusPoint",
                static_cast<void (Self::*)(std::string)>(&Self::SwitchFocusPoint))
            .SC_OP(ApplyFOVSettings);
    }

  private:
    Camera* MainCamera() const;
    double GameTime() const;
    void FlyTo(GameObject& destination);
    void OrbitStep();
    void FlightStep();
};

}  // namespace sc
