/*
 * Records an attempt's inputs step by step, keeps the run with the fewest steps in the save store,
 * and shows it as a ghost or drives it again. BeginRun starts an attempt and loads the stored
 * best; PlayBest may follow, before the first step. AfterStep then does the work after each
 * physics step: it moves the ghost, records the inputs and sets the tape's next ones. FinishRun
 * only asks for the end, and the next AfterStep carries it out. runSteps, the number of steps
 * recorded so far, ties recording, tape and ghost together.
 */
#include "modes/LevelReplay.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

namespace {

constexpr float kSameFinish = 0.01f;  // m
constexpr float kSameStart = 0.01f;   // m

// Four decimals, so that a miss just over the tolerance, such as 0.0123 m, can be told from it.
std::string Metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f m", static_cast<double>(m));
    return text;
}

}  // namespace

// Passes the engine's after-step call on to the component. The engine is given a raw pointer to
// it, so it has to be removed while the component still exists.
struct LevelReplay::Hook : EngineSystem {
    LevelReplay* self = nullptr;
    void AfterFixedUpdate() override { self->AfterStep(); }
};

LevelReplay::LevelReplay() : hook_(std::make_unique<Hook>()) {
    hook_->self = this;
}

// Defaulted here, where Hook is a complete type, as unique_ptr needs to delete it.
LevelReplay::~LevelReplay() = default;

std::string LevelReplay::Key(const std::string& mode, int level) {
    return keys::BestRun(mode, level);
}

void LevelReplay::OnEnable() {
    if (hooked_) return;
    // Joins the systems behind the physics world, so each step is read where the world left it
    // and before any driver sets the next step's inputs.
    engine().AddSystem(hook_.get());
    hooked_ = true;
}

void LevelReplay::OnDisable() {
    if (hooked_) engine().RemoveSystem(hook_.get());
    hooked_ = false;
    // A replay has taken control from the driver, so it must be given back. The unfinished run is
    // dropped without saving.
    if (replaying_)
        if (CarController* cc = controller_.get()) cc->canControl = true;
    replaying_ = false;
    running_ = false;
}

// A hash of where the level's colliders stand. It depends on the order in which ForEach visits
// them, so reordering objects can count as a change just as moving one does.
uint32_t LevelReplay::Layout(const GameObject& root) {
    uint32_t h = 2166136261u;
    // 1.5004 and 1.5 both become 1500, while 1.502 becomes 1502 and changes the hash.
    auto mix = [&h](float f) {
        // Millimetres, so rounding in a rewritten scene file does not count as a change.
        const auto v = static_cast<int32_t>(std::lround(f * 1000));
        for (int i = 0; i < 4; ++i) {
            h ^= static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
            h *= 16777619u;
        }
    };
    const_cast<GameObject&>(root).ForEach([&mix](GameObject& o) {
        const Collider* c = o.GetComponent<Collider>();
        if (!c) return;
        const glm::mat4 m = o.transform().WorldMatrix();
        // The fourth row is left out because it is the same in every affine matrix.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 3; ++row) mix(m[col][row]);
        if (const auto* box = dynamic_cast<const BoxCollider*>(c))
            for (int i = 0; i < 3; ++i) mix(box->size[i]);
        mix(c->isTrigger ? 1.0f : 0.0f);
    });
    return h;
}

void LevelReplay::BeginRun(GameObject& car, int level, int carIndex,
                           const GameObject* levelObject) {
    car_.Reset(&car);
    controller_.Reset(car.GetComponent<CarController>());
    level_ = level;
    carIndex_ = carIndex;
    run_ = {};
    run_.mode = mode;
    run_.level = level;
    run_.car = carIndex;
    // Start pose and layout have to be set before LoadBest, which compares the stored run with
    // them.
    run_.start = {car.transform().position(), car.transform().rotation()};
    run_.layout = levelObject ? Layout(*levelObject) : 0;
    running_ = true;
    finishing_ = false;
    replaying_ = false;
    runSteps = 0;
    LoadBest();
}

// Clears the old best and ghost first, so each early return before the record is accepted leaves
// neither. A rejected record stays in the store until a finished run overwrites it, which any run
// may do while hasBest_ is false.
void LevelReplay::LoadBest() {
    hasBest_ = false;
    if (GameObject* g = ghost_.get()) g->SetActive(false);
    ghost_.Reset(nullptr);
    SaveStore* store = engine().store();
    const std::string key = Key(mode, level_);
    if (!store || !store->Contains(key)) return;
    ReplayRecord rec;
    std::string why;
    if (!ReplayRecord::Decode(store->ReadText(key), rec, why)) {
        Log::Warning("LevelReplay: the best run under \"" + key + "\" is ignored: " + why);
        return;
    }
    if (rec.mode != mode || rec.level != level_) {
        Log::Warning("LevelReplay: the best run under \"" + key + "\" is ignored: it is of " +
                     rec.mode + " level " + std::to_string(rec.level));
        return;
    }
    const float moved = glm::length(rec.start.position - run_.start.position);
    // The absolute value is needed because q and -q are the same rotation. A limit of 0.9999
    // allows a turn of about 1.6 degrees.
    if (moved > kSameStart ||
        std::abs(glm::dot(rec.start.rotation, run_.start.rotation)) < 0.9999f ||
        rec.layout != run_.layout) {
        Log::Warning(
            "LevelReplay: the best run under \"" + key +
            "\" is ignored: it was driven from another start or layout (the level has changed)");
        return;
    }
    best_ = std::move(rec);
    // Set before the ghost is looked up, so a best run without a ghost car can still be replayed
    // and still has to be beaten.
    hasBest_ = true;
    if (best_.car >= static_cast<int>(ghostCars.size()) ||
        !ghostCars[static_cast<size_t>(best_.car)]) {
        Log::Warning("LevelReplay: no ghost for car " + std::to_string(best_.car));
        return;
    }
    ghost_ = ghostCars[static_cast<size_t>(best_.car)];
    GameObject& g = *ghost_.get();
    const float alpha = ghostAlpha;
    g.ForEach([alpha](GameObject& o) {
        if (auto* mr = o.GetComponent<MeshRenderer>()) mr->color.a = alpha;
    });
    g.SetActive(true);
    PlaceGhost(0);
}

bool LevelReplay::ghostShown() const {
    const GameObject* g = ghost_.get();
    return g && g->activeInHierarchy();
}

// The step may be fractional, as Update asks for moments between two physics steps.
void LevelReplay::PlaceGhost(double step) {
    GameObject* g = ghost_.get();
    if (!g || !hasBest_) return;
    const ReplayRecord::Pose p = best_.PoseAt(step);
    g->transform().SetPosition(p.position);
    g->transform().SetRotation(p.rotation);
}

bool LevelReplay::PlayBest() {
    if (!running_ || runSteps > 0) {
        Log::Warning("LevelReplay: a replay starts with an attempt, before its first step");
        return false;
    }
    if (!hasBest_) {
        Log::Warning("LevelReplay: no usable best run of " + mode + " level " +
                     std::to_string(level_) + " to replay");
        return false;
    }
    // Another car only brings a warning; the replay goes ahead and may end elsewhere.
    if (best_.car != carIndex_)
        Log::Warning("LevelReplay: the best run was driven with car " + std::to_string(best_.car) +
                     ", this attempt drives car " + std::to_string(carIndex_));
    tape_ = best_;
    replaying_ = true;
    replayResult.clear();
    if (GameObject* g = ghost_.get()) g->SetActive(false);  // it would sit inside the car
    // The first step's inputs must be in place before that step runs; AfterStep sets the later
    // ones.
    ApplyTape(0);
    return true;
}

void LevelReplay::ApplyTape(size_t step) {
    CarController* cc = controller_.get();
    // A step past the end changes nothing, so the last inputs stay on the controller.
    if (!cc || step >= tape_.steps.size()) return;
    const ReplayRecord::Step& s = tape_.steps[step];
    cc->canControl = false;
    cc->throttleInput = s.throttle;
    cc->brakeInput = s.brake;
    cc->steerInput = s.steer;
    // The record keeps boost only as on or off, so it plays back at full strength.
    cc->boostInput = s.boost ? 1.0f : 0.0f;
    cc->handbrakeInput = s.handbrake;
}

void LevelReplay::FinishRun() {
    // Only a flag, so that the step in which the finish is reached is still recorded before the
    // run is closed.
    if (running_) finishing_ = true;
}

void LevelReplay::AbandonRun() {
    running_ = false;
    finishing_ = false;
    if (replaying_)
        if (CarController* cc = controller_.get()) cc->canControl = true;
    replaying_ = false;
}

void LevelReplay::RecordStep() {
    const CarController* cc = controller_.get();
    ReplayRecord::Step s;
    if (cc) {
        // The inputs are read after the step but before a driver sets new ones, so they are those
        // the step ran with.
        s.throttle = std::clamp(cc->throttleInput, 0.0f, 1.0f);
        s.brake = std::clamp(cc->brakeInput, 0.0f, 1.0f);
        s.steer = std::clamp(cc->steerInput, -1.0f, 1.0f);
        s.boost = cc->boostInput > 0;
        s.handbrake = cc->handbrakeInput;
    }
    run_.steps.push_back(s);
    ++runSteps;
    // Were kPoseEvery 5, poses would be kept after steps 1, 6 and 11.
    if ((runSteps - 1) % ReplayRecord::kPoseEvery == 0) {
        const GameObject& car = *car_.get();
        run_.poses.push_back({car.transform().position(), car.transform().rotation()});
    }
}

void LevelReplay::AfterStep() {
    // Done before RecordStep raises runSteps, which at this point is still the index of the step
    // just run.
    if (GameObject* g = ghost_.get(); g && g->activeSelf()) PlaceGhost(runSteps);
    if (!running_) return;
    if (!car_.get()) {
        running_ = false;
        return;
    }
    if (run_.steps.size() >= ReplayRecord::kMostSteps) {
        running_ = false;  // too long to keep; the attempt goes on unrecorded
        return;
    }
    RecordStep();
    // Checked before the tape, so a finish on the record's very last step counts as a finish and
    // not as a tape that ran out.
    if (finishing_) {
        Finish();
        return;
    }
    if (replaying_) {
        // runSteps is now the index of the next step: after three recorded steps, steps[3] is set
        // for the fourth.
        if (static_cast<size_t>(runSteps) < tape_.steps.size()) {
            ApplyTape(static_cast<size_t>(runSteps));
        } else {
            replayResult =
                "no finish after the record's " + std::to_string(tape_.steps.size()) + " steps";
            Log::Warning("LevelReplay: the replay of " + mode + " level " + std::to_string(level_) +
                         ": " + replayResult);
            // The attempt goes on under the driver's control, but it already has as many steps as
            // the best run and so cannot replace it.
            replaying_ = false;
            if (CarController* cc = controller_.get()) {
                ApplyTape(tape_.steps.size());
                cc->canControl = true;
            }
        }
    }
}

void LevelReplay::Finish() {
    running_ = false;
    finishing_ = false;
    const GameObject& car = *car_.get();
    run_.finish = car.transform().position();
    // The end pose is added unless RecordStep has just stored it, so the poses always reach the
    // finish.
    if ((runSteps - 1) % ReplayRecord::kPoseEvery != 0)
        run_.poses.push_back({car.transform().position(), car.transform().rotation()});
    const std::string what = mode + " level " + std::to_string(level_);
    if (replaying_) {
        replaying_ = false;
        const float off = glm::length(run_.finish - tape_.finish);
        // Both the step count and the end position must match; being 1 cm off still passes.
        if (run_.steps.size() == tape_.steps.size() && off <= kSameFinish) {
            replayResult = "same finish (" + std::to_string(run_.steps.size()) + " steps)";
        } else {
            replayResult = "different finish: " + std::to_string(run_.steps.size()) +
                           " steps against " + std::to_string(tape_.steps.size()) + ", " +
                           Metres(off) + " from the recorded end";
        }
        Log::Info("LevelReplay: the replay of " + what + ": " + replayResult);
        if (CarController* cc = controller_.get()) cc->canControl = true;
        // Returns before the save below, so a replay is never stored as a new best.
        return;
    }
    // A tie keeps the old run: against a best of 600 steps, 600 is dropped and 599 is saved.
    if (hasBest_ && best_.steps.size() <= run_.steps.size()) return;
    if (SaveStore* store = engine().store()) {
        store->WriteText(Key(mode, level_), run_.Encode());
        Log::Info("LevelReplay: a new best run of " + what + ": " +
                  std::to_string(run_.steps.size()) + " steps");
    }
}

void LevelReplay::Update() {
    // Smooths the ghost between physics steps: after 10 steps and half way to the next, it is
    // placed at 9.5.
    if (GameObject* g = ghost_.get(); g && g->activeSelf())
        PlaceGhost(runSteps - 1 + engine().fixedStepFraction());
}

}  // namespace sc
