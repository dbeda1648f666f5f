/*
 * Moves the garage camera in fixed steps, either orbiting a target or flying to a viewpoint.
 * CanScroll enables the orbit and StartLerp the flight; FlyTo swaps one for the other, and only a
 * flight begun by InitialPosition hands control back to the orbit on arrival. The orbit keeps its
 * state in two angles, two velocities and a distance, and places the camera anew from them each
 * step. Field-of-view easing runs beside both and needs no target.
 */
#include "garage/UltimateGarageCam.h"

#include <algorithm>
#include <cstdint>

#include "garage/CameraFOV.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/VectorMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UiSystem.h"

namespace sc {

namespace {
// The viewpoint flight ends this close to its destination.
constexpr float kArrival = 0.01f;
constexpr float kFieldOfViewOnEntry = 20;
constexpr float kFieldOfViewOpened = 60;

// Below min gives min, else above max gives max: defined even for limits given the wrong way
// round in scene data.
float Clamp(float v, float min, float max) {
    return v < min ? min : (v > max ? max : v);
}
}  // namespace

void UltimateGarageCam::OnEnable() {
    if (Camera* cam = MainCamera()) cam->fieldOfView = kFieldOfViewOnEntry;
    requiredFOV = kFieldOfViewOpened;
    canStartFOV = true;
}

void UltimateGarageCam::Start() {
    instance = this;
    DefaultAudtomatedValue = isAuomated;
    if (!gameObject().GetComponent<Camera>())
        Log::Error("Ultimate Garage Camera should only be added to a camera");
    // The orbit angles start from the rotation the scene gave the camera, so the first step
    // carries on from there and not from zero.
    glm::vec3 euler = transform().eulerAngles();
    rotationYAxis = euler.y;
    rotationXAxis = euler.x;
    if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) body->freezeRotation = true;
}

void UltimateGarageCam::FixedUpdate() {
    if (canStartFOV)
        if (Camera* cam = MainCamera())
            CameraFOV::Ease(*cam, currentFOV, requiredFOV, fovSpeed, canStartFOV);
    if (!MainTarget) return;
    if (CanScroll) OrbitStep();
    if (StartLerp) FlightStep();
}

void UltimateGarageCam::OrbitStep() {
    Transform& cam = transform();
    const glm::vec3 target = MainTarget->transform().position();
    // The marker follows the camera while it orbits and stands still during flights, when
    // CanScroll is off. InitialPosition therefore returns to where the orbit was left.
    if (GameObject* marker = DefaultPosition.get()) marker->transform().SetPosition(cam.position());

    const Input& in = engine().input;
    UiSystem* ui = engine().ui();
    const bool uiSelected = ui && ui->selected();
    // A drag begins only on a press made with no UI element selected, so using a control does not
    // turn the car view.
    if (in.GetMouseButtonDown(0) && !uiSelected) {
        dragging = true;
    } else if (in.GetMouseButtonUp(0) && !uiSelected) {
        dragging = false;
    } else if (in.GetMouseButton(0) && dragging && !uiSelected) {
        velocityX += dragSpeed * in.GetAxis("Mouse X") * distance * 0.02f;
        ClockwiseRotation = velocityX > 0;
        velocityY += dragSpeed * in.GetAxis("Mouse Y") * 0.02f;
    }
    if (isAuomated && !dragging) {
        // With the default speed of 20 and distance 7, this adds 20 * 0.005 * 7 * 0.02 = 0.014
        // degrees to the velocity each step. The damping at the end of the step keeps it from
        // building up without limit.
        const float a = AutoRotateSpeed * 0.005f * distance * 0.02f;
        velocityX += ClockwiseRotation ? a : -a;
    }
    rotationYAxis += velocityX;
    // Only the pitch is limited; the yaw turns freely.
    rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
    const glm::quat rotation = Transform::Euler({rotationXAxis, rotationYAxis, 0});

    distance = Clamp(distance - 5 * in.GetAxis("Mouse ScrollWheel"), distanceMin, distanceMax);

    // Something between the car and the camera pulls the camera in; the shorter distance stays
    // until zoom or the clamp changes it.
    if (Physics* physics = engine().physics()) {
        const glm::vec3 toCamera = cam.position() - target;
        const float length = glm::length(toCamera);
        RaycastHit hit;
        if (length > 1e-6f && physics->Raycast(target, toCamera / length, length,
                                               static_cast<uint32_t>(Layermask), &hit))
            distance -= hit.distance;
    }

    cam.SetRotation(rotation);
    // The camera sits `distance` behind the target along its own view axis, so this rotation
    // already faces the target and needs no LookAt.
    cam.SetPosition(target + rotation * glm::vec3(0, 0, -distance));

    const float step =
        engine().time.inFixedStep ? engine().time.fixedDeltaTime : engine().time.deltaTime;
    // Each step removes the share t of the velocity. With smoothTime 20 and a 0.02 s step, t is
    // 0.4 and 60% stays; the clamp stops a long step from reversing the motion.
    const float t = std::clamp(step * smoothTime, 0.0f, 1.0f);
    velocityX += (0 - velocityX) * t;
    velocityY += (0 - velocityY) * t;
}

void UltimateGarageCam::FlightStep() {
    GameObject* destination = DestinationTransform.get();
    if (!destination) return;
    Transform& cam = transform();
    const glm::vec3 to = destination->transform().position();
    float f = 1;
    // f is the share of the trip that should be done by now: for a distance of 3 at lerpSpeed 1.5
    // it reaches 1 after 2 s. A trip of no length keeps f at 1 and arrives at once, with no
    // division by zero.
    if (TotalDistance > 0)
        f = std::clamp(static_cast<float>((GameTime() - startTime) * lerpSpeed / TotalDistance),
                       0.0f, 1.0f);
    // From where the camera is now, so it eases in toward the destination.
    cam.SetPosition(SlerpVectors(cam.position(), to, f));
    if (glm::distance(cam.position(), to) < kArrival) {
        StartLerp = false;
        // Only the way home restarts the orbit and idle turning. At any other viewpoint the camera
        // stays put until the next call.
        if (isInitialPosition) {
            isAuomated = true;
            CanScroll = true;
            dragging = false;
        }
    }
    cam.LookAt(MainTarget->transform().position());
}

// Leaves isInitialPosition alone, so each caller must set it to say whether this flight goes home.
// DestinationTransform is not cleared on arrival, and CameraViewButtons reads it to light the
// right button.
void UltimateGarageCam::FlyTo(GameObject& destination) {
    startTime = static_cast<float>(GameTime());
    isAuomated = false;
    CanScroll = false;
    CurrentTransform = &gameObject();
    DestinationTransform = &destination;
    TotalDistance = glm::distance(transform().position(), destination.transform().position());
    StartLerp = true;
}

void UltimateGarageCam::CameraLerp(GameObject* lerpTransform) {
    if (!lerpTransform) {
        Log::Error("Ultimate Garage Camera: Please assign the transform in the function parameter");
        return;
    }
    isInitialPosition = false;
    FlyTo(*lerpTransform);
}

void UltimateGarageCam::CameraLerp(std::string lerpTransform) {
    GameObject* to = lerpTransform.empty() ? nullptr : engine().Find(lerpTransform);
    if (!to && !lerpTransform.empty())
        Log::Error("Ultimate Garage Camera: no object at \"" + lerpTransform + "\"");
    CameraLerp(to);
}

void UltimateGarageCam::InitialPosition() {
    GameObject* back = DefaultPosition.get();
    if (!back) {
        Log::Error("Ultimate Garage Camera: DefaultPosition is not assigned");
        return;
    }
    FlyTo(*back);
    isInitialPosition = true;
}

// Null is accepted, and FixedUpdate then skips both orbit and flight until a target is set. The
// overload that takes a path keeps the old target when it finds nothing.
void UltimateGarageCam::SwitchFocusPoint(GameObject* focuspoint) {
    MainTarget = focuspoint;
}

void UltimateGarageCam::SwitchFocusPoint(std::string focuspoint) {
    GameObject* to = focuspoint.empty() ? nullptr : engine().Find(focuspoint);
    if (!to) {
        Log::Error("Ultimate Garage Camera: no focus point at \"" + focuspoint + "\"");
        return;
    }
    SwitchFocusPoint(to);
}

void UltimateGarageCam::ApplyFOVSettings(float fov) {
    requiredFOV = fov;
    canStartFOV = true;
}

float UltimateGarageCam::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Clamp(angle, min, max);
}

Camera* UltimateGarageCam::MainCamera() const {
    // It sits on the garage's main camera. Its own comes first: while the scene is being put in
    // place the search may not see it yet, or may still see the last scene's.
    if (Camera* own = gameObject().GetComponent<Camera>()) return own;
    return Camera::main(engine());
}

// Flights start and advance on this one clock, so startTime stays comparable with it inside fixed
// steps and outside them.
double UltimateGarageCam::GameTime() const {
    return engine().time.inFixedStep ? engine().time.fixedTime : engine().time.time;
}

}  // namespace sc
