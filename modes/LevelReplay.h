#pragma once
#include <memory>
#include <string>
#include <vector>

#include "modes/ReplayRecord.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/CarController.h"

namespace sc {

// Records each attempt at a level, physics step by physics step, keeps the best finished run of
// each level in the save store, shows it as a translucent ghost car on the next attempt, and can
// drive an attempt with a stored run's inputs (a replay) to show that it finishes the same way.
//
// A mode hooks in with two calls: BeginRun when its level starts (the car on its start marker)
// and FinishRun when the level is completed; AbandonRun when the car is moved by other means. Runs
// are compared by their physics steps, so the best is the quickest; a replay's finish is the same
// when it comes on the same step with the car within 1 cm of where the recorded one stood.
//
// The best run of level N of a mode is kept under "<mode>BestRun_<N>" ("ParkingBestRun_3"). A
// record that does not decode, or belongs to another mode, level or start, is ignored (logged).
class LevelReplay : public Component {
  public:
    LevelReplay();
    ~LevelReplay() override;

    std::string mode = "Parking";
    // A translucent look-alike of each car, in the cars' order; inactive in the scene.
    std::vector<Ref<GameObject>> ghostCars;
    float ghostAlpha = 0.35f;
    // What the last replay showed: "" (none yet or still driving), "same finish (N steps)", or
    // how it differed.
    std::string replayResult;
    int runSteps = 0;  // physics steps of this attempt so far

    static std::string Key(const std::string& mode, int level);

    // `levelObject`, when given, is the level's root: its colliders' layout goes into the record,
    // so a record from before the level was rebuilt is not replayed or shown.
    void BeginRun(GameObject& car, int level, int carIndex,
                  const GameObject* levelObject = nullptr);
    // The digest of the colliders under `root`: where each sits, how it is turned and sized.
    static uint32_t Layout(const GameObject& root);
    void FinishRun();
    // Stops recording this attempt: something its inputs do not hold moved the car (a respawn
    // after a fail), so its finish could not be replayed and is not kept.
    void AbandonRun();
    // Drives this attempt with the stored best run's inputs; only before its first step. False
    // (logged) when there is no usable record or the attempt has already begun.
    bool PlayBest();
    void PlayBestRun() { PlayBest(); }
    bool replaying() const { return replaying_; }
    bool running() const { return running_; }
    bool ghostShown() const;
    const ReplayRecord* best() const { return hasBest_ ? &best_ : nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    SC_REFLECT(LevelReplay) {
        t.SC_FIELD(mode)
            .SC_FIELD(ghostCars)
            .SC_FIELD(ghostAlpha)
            .SC_FIELD(replayResult)
            .SC_FIELD(runSteps)
            .SC_OP(PlayBestRun)
            .SC_OP(AbandonRun);
    }

  private:
    struct Hook;
    void AfterStep();
    void RecordStep();
    void Finish();
    void ApplyTape(size_t step);
    void PlaceGhost(double step);
    void LoadBest();

    std::unique_ptr<Hook> hook_;
    bool hooked_ = false;
    Ref<GameObject> car_;
    Ref<CarController> controller_;
    Ref<GameObject> ghost_;
    int level_ = 0;
    int carIndex_ = 0;
    bool running_ = false;
    bool finishing_ = false;
    bool replaying_ = false;
    ReplayRecord run_;
    ReplayRecord best_;
    bool hasBest_ = false;
    ReplayRecord tape_;
};

}  // namespace sc
