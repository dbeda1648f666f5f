// Life cycle, game clock, routines, delayed calls and scene loading of the runtime core.
#include <cmath>
#include <memory>

#include "tests/core/CoreProbe.h"

namespace sc::coretest {
namespace {

using Moments = std::vector<std::string>;

// Adds nothing to CoreTest; the empty class gives these tests a suite name of their own.
class CoreLifecycle : public CoreTest {};

TEST_F(CoreLifecycle, MomentsComeInTheirFixedOrder) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("T");
    CoreProbe& p = AddProbe(s, "A", "a");
    Ref<CoreProbe> ref(&p);
    // Both moments came from SetActive, before any frame has run; Start waits for the first tick.
    EXPECT_EQ(TraceOf("a"), (Moments{"Awake", "OnEnable"}));

    Trace().clear();
    e.Tick(1.0 / 60);  // 0.0167 s: no physics step is due yet
    EXPECT_EQ(TraceOf("a"), (Moments{"Start", "Update", "LateUpdate"}));

    Trace().clear();
    // Game time reaches 0.0333 s, past the first physics step at 0.02 s.
    e.Tick(1.0 / 60);
    EXPECT_EQ(TraceOf("a"), (Moments{"FixedUpdate", "Update", "LateUpdate"}));

    Trace().clear();
    p.gameObject().SetActive(false);
    // The step at 0.04 s falls into this frame while the object is off. It is not made up later:
    // the trace below has a single FixedUpdate, for the step at 0.06 s.
    e.Tick(1.0 / 60);
    p.gameObject().SetActive(true);
    e.Tick(1.0 / 60);
    // Back on: OnEnable again, but Awake and Start belong to the first life only.
    EXPECT_EQ(TraceOf("a"),
              (Moments{"OnDisable", "OnEnable", "FixedUpdate", "Update", "LateUpdate"}));

    Trace().clear();
    // The object still gets its whole last frame; OnDisable and OnDestroy follow LateUpdate.
    e.Destroy(p.gameObject());
    EXPECT_TRUE(ref);  // destruction waits for the end of the frame
    e.Tick(1.0 / 60);
    EXPECT_EQ(TraceOf("a"),
              (Moments{"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(s.roots().empty());
}

TEST_F(CoreLifecycle, StartRunsBeforeTheFirstPhysicsStepOfItsFrame) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("T");
    AddProbe(s, "A", "a");
    Trace().clear();
    // One frame of 0.05 s holds the steps at 0.02 s and 0.04 s, and Start has to come before both.
    e.Tick(0.05);
    EXPECT_EQ(TraceOf("a"),
              (Moments{"Start", "FixedUpdate", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(CoreLifecycle, PhysicsStepsFollowGameTimeInFixedSteps) {
    // Steps are 0.02 s apart and part steps wait for later frames: six frames of 1/60 s make 0.1
    // s, so 5 steps. The 1 s stall counts as 0.333 s, which holds 16 whole steps.
    struct Case {
        double frame;
        int frames;
        int steps;
    } cases[] = {
        {1.0 / 60, 1, 0}, {1.0 / 60, 2, 1}, {1.0 / 60, 6, 5},  // 0.1 s in 60 Hz frames
        {0.1, 1, 5},      {1.0 / 30, 3, 5}, {0.02, 50, 50},    // exact steps do not drift
        {1.0, 1, 16},  // one long stall is capped at a third of a second
    };
    for (const Case& c : cases) {
        // A new engine for each case starts the clock at zero, with no time carried over from the
        // case before.
        Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
        CoreProbe& p = AddProbe(e.CreateScene("T"), "A", "a");
        Frames(e, c.frames, c.frame);
        EXPECT_EQ(p.fixedSteps, c.steps) << c.frames << " frames of " << c.frame << " s";
    }
}

TEST_F(CoreLifecycle, InactiveObjectsAndDisabledComponentsFromSceneData) {
    assets.Scene("L", R"({"objects":[
        {"name":"Off","active":false,"components":[{"type":"CoreProbe","fields":{"id":"off"}}],
         "children":[{"name":"Kid","components":[{"type":"CoreProbe","fields":{"id":"kid"}}]}]},
        {"name":"On","components":[{"type":"CoreProbe","enabled":false,"fields":{"id":"dis"}}]}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    e.CreateScene("Boot");
    e.LoadScene("L");
    // LoadScene only asks for the change; the new scene takes over during this tick. The three
    // frames after it give stray calls a chance to show.
    e.Tick(1.0 / 60);
    Frames(e, 3);
    EXPECT_TRUE(TraceOf("off").empty());
    // Kid is active itself, but an inactive parent keeps it asleep.
    EXPECT_TRUE(TraceOf("kid").empty());
    // On an active object a disabled component still awakes; it just gets no OnEnable, Start or
    // updates.
    EXPECT_EQ(TraceOf("dis"), (Moments{"Awake"}));

    Trace().clear();
    // Wakes the object and its child at once, without a tick.
    e.Find("Off")->SetActive(true);
    EXPECT_EQ(TraceOf("off"), (Moments{"Awake", "OnEnable"}));
    EXPECT_EQ(TraceOf("kid"), (Moments{"Awake", "OnEnable"}));
    auto* dis = static_cast<CoreProbe*>(e.Find("On")->GetComponentByType("CoreProbe"));
    dis->SetEnabled(true);
    EXPECT_EQ(TraceOf("dis"), (Moments{"OnEnable"}));
    e.Tick(1.0 / 60);
    // Entry 0 is the OnEnable seen above, so Start comes next; "off" has Awake and OnEnable ahead
    // of it, hence index 2.
    EXPECT_EQ(TraceOf("dis")[1], "Start");
    EXPECT_EQ(TraceOf("off")[2], "Start");
}

TEST_F(CoreLifecycle, ReplacingTheSceneDestroysAllButTheSurvivors) {
    assets.Scene(
        "Next",
        R"({"objects":[{"name":"N","components":[{"type":"CoreProbe","fields":{"id":"n"}}]}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("First");
    CoreProbe& gone = AddProbe(s, "Gone", "gone");
    CoreProbe& kept = AddProbe(s, "Kept", "kept");
    // Never activated, so it never awoke and sees no OnDestroy either.
    GameObject& sleeper = s.CreateRoot("Sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<CoreProbe>().id = "sleeper";
    // Being static it keeps its value past this test, so it is pointed at this run's object with
    // Reset rather than by its initialiser.
    static Ref<CoreProbe> instance;  // a single-instance pointer into the old scene
    instance.Reset(&gone);
    Ref<CoreProbe> keptRef(&kept);
    // Moves the object to the persistent scene, which the load below leaves alone.
    e.DontDestroyOnLoad(kept.gameObject());
    e.Tick(1.0 / 60);

    Trace().clear();
    e.LoadScene("Next");
    // The old scene runs this frame in full before it is torn down, hence the updates ahead of
    // OnDisable.
    e.Tick(1.0 / 60);
    EXPECT_EQ(TraceOf("gone"),
              (Moments{"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_TRUE(TraceOf("sleeper").empty());
    // The new scene awakes at the end of that frame; its Start waits for the next tick.
    EXPECT_EQ(TraceOf("n"), (Moments{"Awake", "OnEnable"}));
    EXPECT_FALSE(instance);
    EXPECT_EQ(instance.get(), nullptr);
    ASSERT_TRUE(keptRef);
    EXPECT_EQ(keptRef->gameObject().scene(), &e.persistentScene());
    EXPECT_EQ(e.activeScene()->name, "Next");
    // Find looks beyond the active scene, since Kept now lives in the persistent one.
    EXPECT_EQ(e.Find("Kept"), &kept.gameObject());
    EXPECT_EQ(e.Find("Gone"), nullptr);
    Trace().clear();
    e.Tick(1.0 / 60);
    EXPECT_EQ(TraceOf("kept"), (Moments{"FixedUpdate", "Update", "LateUpdate"}));
    EXPECT_EQ(TraceOf("n")[0], "Start");
}

TEST_F(CoreLifecycle, ReparentingFollowsTheNewParentsActivity) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("T");
    GameObject& off = s.CreateRoot("Off");
    off.SetActive(false);
    CoreProbe& p = AddProbe(s, "A", "a");
    e.Tick(1.0 / 60);
    Trace().clear();
    // Moving under an inactive parent disables the probe though its own object was not switched
    // off.
    p.gameObject().SetParent(&off);
    EXPECT_FALSE(p.isActiveAndEnabled());
    e.Tick(1.0 / 60);
    EXPECT_EQ(TraceOf("a"), (Moments{"OnDisable"}));
    Trace().clear();
    // A null parent makes it a root again. It is enabled at once, with no second Awake.
    p.gameObject().SetParent(nullptr);
    EXPECT_EQ(TraceOf("a"), (Moments{"OnEnable"}));
    EXPECT_EQ(s.Find("A"), &p.gameObject());
}

class CoreFind : public CoreTest {};

// Left out of the registry on purpose of the lookup test: it can be added in code but not found by
// class or name.
class Unlisted : public Component {};

// By class and by name alike: the active scene's before the long-lived scene's even when that one
// was enabled first, never a disabled or inactive one, and nothing for a class never registered.
TEST_F(CoreFind, FindComponentPrefersTheActiveSceneAndSkipsDisabledOnes) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("T");
    CoreProbe& kept = AddProbe(s, "Kept", "kept");
    e.DontDestroyOnLoad(kept.gameObject());
    // Enabled after kept, so an answer in order of enabling would pick the wrong one.
    CoreProbe& local = AddProbe(s, "Local", "local");
    s.CreateRoot("U").AddComponent<Unlisted>();
    EXPECT_EQ(e.FindComponent<CoreProbe>(), &local);
    EXPECT_EQ(e.FindComponent("CoreProbe"), &local);
    // With the active scene's probe disabled, the search falls through to the persistent scene.
    local.SetEnabled(false);
    EXPECT_EQ(e.FindComponent<CoreProbe>(), &kept);
    EXPECT_EQ(e.FindComponent("CoreProbe"), &kept);
    kept.gameObject().SetActive(false);
    EXPECT_EQ(e.FindComponent<CoreProbe>(), nullptr);
    EXPECT_EQ(e.FindComponent<Unlisted>(), nullptr);
    EXPECT_EQ(e.FindComponent("Unlisted"), nullptr);
}

class CoreTime : public CoreTest {};

// Counts the routines' resumptions.
class CoreWaiter : public CoreProbe {
  public:
    int gameDone = 0, realDone = 0;
    // Waits on game time, so a time scale of 0 holds it up; Real below waits on the unscaled
    // clock.
    Routine Game(double s) {
        co_await WaitForSeconds{s};
        ++gameDone;
    }
    Routine Real(double s) {
        co_await WaitForSecondsRealtime{s};
        ++realDone;
    }
    // Takes over CoreProbe's fields and operations, without which Invoke("Ping") would find no
    // such name on this class.
    SC_REFLECT(CoreWaiter) { t.inherit<CoreProbe>(); }
};

TEST_F(CoreTime, ScaleZeroStopsGameTimeButNotRealTimeWaits) {
    if (!sc::test::TestRegistry().Find("CoreWaiter")) sc::test::TestRegistry().Add<CoreWaiter>();
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("T");
    GameObject& o = s.CreateRoot("W");
    auto& w = o.AddComponent<CoreWaiter>();
    e.Tick(1.0 / 60);
    e.time.timeScale = 0;
    double t0 = e.time.time;
    int steps0 = w.fixedSteps;
    w.StartCoroutine(w.Game(0.5));
    w.StartCoroutine(w.Real(0.5));
    w.Invoke("Ping", 0.1);
    // 60 frames are 1 s of real time, twice the real wait, while game time stands still.
    Frames(e, 60);
    // Compared exactly, because a scale of 0 adds nothing at all.
    EXPECT_EQ(e.time.time, t0);
    EXPECT_EQ(w.fixedSteps, steps0);
    EXPECT_EQ(w.gameDone, 0);
    EXPECT_EQ(w.pings, 0);
    EXPECT_EQ(w.realDone, 1);
    // One frame before the scale changed and 60 after it.
    EXPECT_EQ(w.updates, 61);  // frames go on

    e.time.timeScale = 1;
    // About 0.517 s of game time, one frame more than the 0.5 s wait needs; the call due after 0.1
    // s falls inside it too.
    Frames(e, 31);
    EXPECT_EQ(w.gameDone, 1);
    EXPECT_EQ(w.pings, 1);
}

TEST_F(CoreTime, ScaleTwoDoublesGameTimeAndSteps) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    CoreProbe& p = AddProbe(e.CreateScene("T"), "A", "a");
    e.time.timeScale = 2;
    // 30 frames are 0.5 s of real time and 1 s of game time, which makes 50 steps of 0.02 s.
    Frames(e, 30, 1.0 / 60);
    EXPECT_NEAR(e.time.time, 1.0, 1e-9);
    EXPECT_NEAR(e.time.unscaledTime, 0.5, 1e-9);
    EXPECT_NEAR(e.time.deltaTime, 1.0 / 30, 1e-6);
    EXPECT_EQ(p.fixedSteps, 50);
}

class CoreRoutine : public CoreTest {};

// Its routines leave a mark on each side of a wait, so marks shows how far one has run.
class Stepper : public CoreProbe {
  public:
    std::vector<std::string> marks;
    // Shared, so that a test can still read the flag after the component and the routine's frame
    // are gone.
    std::shared_ptr<bool> frameGone = std::make_shared<bool>(false);
    // A local of this type inside a routine sets the flag when that routine's frame is destroyed.
    struct Sentinel {
        std::shared_ptr<bool> flag;
        ~Sentinel() { *flag = true; }
    };
    Routine Seconds(double s) {
        marks.push_back("before");
        co_await WaitForSeconds{s};
        // Notes the frame number, which lets a test check the exact frame of the resumption.
        marks.push_back("after@" + std::to_string(engine().time.frameCount));
    }
    Routine Frames2() {
        marks.push_back("f0");
        co_await NextFrame{};
        marks.push_back("f1");
        co_await NextFrame{};
        marks.push_back("f2");
    }
    // Has no end of its own, so the sentinel's destructor runs only if the suspended frame is
    // destroyed from outside.
    Routine Long() {
        Sentinel s{frameGone};
        for (;;) co_await NextFrame{};
    }
};

TEST_F(CoreRoutine, WaitForSecondsEndsOnTheFirstFrameAtOrAfterItsTime) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    GameObject& o = e.CreateScene("T").CreateRoot("S");
    auto& st = o.AddComponent<Stepper>();
    e.Tick(1.0 / 60);
    double started = e.time.time;
    st.StartCoroutine(st.Seconds(3));
    EXPECT_EQ(st.marks, (Moments{"before"}));  // runs up to its first wait at once
    int64_t due = 0;
    // The frame limit ends the loop if the routine does not come back.
    while (st.marks.size() < 2 && e.time.frameCount < 1000) {
        e.Tick(1.0 / 60);
        // Records the first frame at or past the due time; the 1e-9 absorbs rounding from adding
        // up many frame times.
        if (e.time.time + 1e-9 >= started + 3 && !due) due = e.time.frameCount;
        if (st.marks.size() < 2) {
            EXPECT_LT(e.time.time, started + 3 + 1e-9);
        }
    }
    EXPECT_EQ(st.marks.back(), "after@" + std::to_string(due));
    // One frame ran before the start, and 3 s take 180 more.
    EXPECT_EQ(due, 181);
}

TEST_F(CoreRoutine, NextFrameResumesOncePerFrame) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    GameObject& o = e.CreateScene("T").CreateRoot("S");
    auto& st = o.AddComponent<Stepper>();
    RoutineHandle h = st.StartCoroutine(st.Frames2());
    EXPECT_EQ(st.marks, (Moments{"f0"}));
    // The first tick ends the first wait, so each tick yields one mark and not two.
    e.Tick(1.0 / 60);
    EXPECT_EQ(st.marks, (Moments{"f0", "f1"}));
    e.Tick(1.0 / 60);
    EXPECT_EQ(st.marks, (Moments{"f0", "f1", "f2"}));
    EXPECT_TRUE(h->Finished());
}

TEST_F(CoreRoutine, StoppedRoutineContinuesAtOnceWhenStartedAgain) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    GameObject& o = e.CreateScene("T").CreateRoot("S");
    auto& st = o.AddComponent<Stepper>();
    RoutineHandle h = st.StartCoroutine(st.Seconds(1));
    st.StopCoroutine(h);
    // Two seconds pass, well over the 1 s wait, but a stopped routine is not resumed.
    Frames(e, 120);
    EXPECT_EQ(st.marks, (Moments{"before"}));
    st.StartCoroutine(h);
    // Starting the old handle goes on after the wait instead of from the top, inside the call
    // itself, so the frame is still 120.
    EXPECT_EQ(st.marks, (Moments{"before", "after@120"}));
    EXPECT_TRUE(h->Finished());

    // Restarted before its time is up, it still goes on at once.
    RoutineHandle h2 = st.StartCoroutine(st.Seconds(5));
    st.StopCoroutine(h2);
    st.StartCoroutine(h2);
    EXPECT_EQ(st.marks.back(), "after@120");
    // Two marks from each routine; the 5 s wait was dropped without a single frame passing.
    EXPECT_EQ(st.marks.size(), 4u);
}

TEST_F(CoreRoutine, DeactivationEndsTheRoutinesRun) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    GameObject& o = e.CreateScene("T").CreateRoot("S");
    auto& st = o.AddComponent<Stepper>();
    RoutineHandle h = st.StartCoroutine(st.Frames2());
    // Ends the run of the routine, and switching the object back on does not bring it back.
    o.SetActive(false);
    Frames(e, 3);
    o.SetActive(true);
    Frames(e, 3);
    EXPECT_EQ(st.marks, (Moments{"f0"}));
    EXPECT_FALSE(h->running);
    st.StartCoroutine(h);
    // The handle kept its place: it goes on with f1 and does not repeat f0.
    EXPECT_EQ(st.marks, (Moments{"f0", "f1"}));

    // Starting on an inactive object is refused.
    o.SetActive(false);
    st.marks.clear();
    st.StartCoroutine(st.Frames2());
    // Not even f0 is there, so making a routine does not run its body; starting it does.
    EXPECT_TRUE(st.marks.empty());
    EXPECT_TRUE(Log::Contains("inactive object \"S\""));
}

TEST_F(CoreRoutine, DestroyingTheComponentDestroysItsRoutines) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("T");
    GameObject& o = s.CreateRoot("S");
    auto& st = o.AddComponent<Stepper>();
    // Copied out first, because st may not be touched once the object is destroyed.
    auto gone = st.frameGone;
    RoutineHandle kept = st.StartCoroutine(st.Long());  // a handle held beyond the component's life
    Frames(e, 2);
    e.Destroy(o);
    Frames(e, 3);  // ASan catches a resumption of the freed component
    EXPECT_TRUE(*gone);
    // The handle stays readable after its routine was destroyed and reports it as finished.
    EXPECT_TRUE(kept->Finished());
    EXPECT_FALSE(kept->running);
}

class CoreInvoke : public CoreTest {};

TEST_F(CoreInvoke, DelayedAndRepeatingCallsByOperationName) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    CoreProbe& p = AddProbe(e.CreateScene("T"), "A", "a");
    p.Invoke("Ping", 0.5);
    EXPECT_TRUE(p.IsInvoking("Ping"));
    // 29 frames are 0.483 s, just short of the delay.
    Frames(e, 29);
    EXPECT_EQ(p.pings, 0);
    e.Tick(1.0 / 60);  // 0.5 s
    EXPECT_EQ(p.pings, 1);
    EXPECT_FALSE(p.IsInvoking("Ping"));
    Frames(e, 60);
    EXPECT_EQ(p.pings, 1);

    p.pings = 0;
    p.InvokeRepeating("Ping", 0.1, 0.25);  // at 0.1, 0.35, 0.6, 0.85
    Frames(e, 60);
    // 60 frames are 1 s, and the fifth call would come at 1.1 s.
    EXPECT_EQ(p.pings, 4);
    p.CancelInvoke("Ping");
    EXPECT_FALSE(p.IsInvoking("Ping"));
    Frames(e, 60);
    EXPECT_EQ(p.pings, 4);

    // Even a delay of 0 waits for a tick, so cancelling straight away leaves the count at 4.
    p.InvokeRepeating("Ping", 0, 0.1);
    p.Invoke("Fire", 1);
    // Without a name it drops every pending call of the component.
    p.CancelInvoke();
    Frames(e, 90);
    EXPECT_EQ(p.pings, 4);
}

TEST_F(CoreInvoke, UnknownOperationIsLoggedNotCalled) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    CoreProbe& p = AddProbe(e.CreateScene("T"), "A", "a");
    p.Invoke("NoSuchOp", 0);
    p.InvokeRepeating("NoSuchOp", 0, 1);
    // An unknown name is turned down when asked for, so nothing is left pending.
    EXPECT_FALSE(p.IsInvoking("NoSuchOp"));
    Frames(e, 3);
    EXPECT_TRUE(Log::Contains("CoreProbe has no operation \"NoSuchOp\""));
}

TEST_F(CoreInvoke, CallsOnADestroyedComponentAreDropped) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    CoreProbe& p = AddProbe(e.CreateScene("T"), "A", "a");
    p.InvokeRepeating("Ping", 0.05, 0.05);
    // The probe is gone after the first frame, at 0.017 s, before its first call at 0.05 s. The
    // frames that follow pass 0.05, 0.1 and 0.15 s; p must not be used after them.
    e.Destroy(p.gameObject());
    Frames(e, 10);
    EXPECT_EQ(e.activeScene()->roots().size(), 0u);
}

class CoreAsyncLoad : public CoreTest {};

TEST_F(CoreAsyncLoad, ProgressRisesHoldsAtNineTenthsThenActivates) {
    assets.Scene(
        "Next",
        R"({"objects":[{"name":"N","components":[{"type":"CoreProbe","fields":{"id":"n"}}]}]})");
    // At 60 frames a second a span of 0.5 s takes 30 frames and 0.1 s takes 6; a span of 0 still
    // needs one tick.
    struct Case {
        double span;
        int framesToFull;  // frames of 1/60 s until progress reaches 0.9
    } cases[] = {{0.5, 30}, {0.1, 6}, {0, 1}};
    for (const Case& c : cases) {
        // The cases reuse the same ids, so entries of the one before would upset the checks.
        Trace().clear();
        Engine e(sc::test::TestRegistry(), {.assets = assets.dir(), .asyncLoadSeconds = c.span});
        Scene& s = e.CreateScene("First");
        AddProbe(s, "Old", "old");
        e.Tick(1.0 / 60);
        auto op = e.LoadSceneAsync("Next");
        // Set before the first tick, so the load cannot switch scenes on its own.
        op->allowSceneActivation = false;
        float last = 0;
        int frames = 0;
        while (op->progress < 0.9f && frames < 1000) {
            e.Tick(1.0 / 60);
            ++frames;
            EXPECT_GE(op->progress, last);
            last = op->progress;
        }
        EXPECT_EQ(frames, c.framesToFull) << "span " << c.span;
        // Half a second more with activation held back: progress must stay put and the old scene
        // must stay active.
        Frames(e, 30);
        EXPECT_FLOAT_EQ(op->progress, 0.9f);
        EXPECT_FALSE(op->isDone);
        EXPECT_EQ(e.activeScene()->name, "First");
        EXPECT_TRUE(TraceOf("n").empty());  // the staged scene is not awake yet

        op->allowSceneActivation = true;
        // Gives the switch up to five frames and stops as soon as it is done, so the new scene has
        // no frame in which to run Start.
        for (int i = 0; i < 5 && !op->isDone; ++i) e.Tick(1.0 / 60);
        EXPECT_TRUE(op->isDone);
        EXPECT_FLOAT_EQ(op->progress, 1.0f);
        EXPECT_EQ(e.activeScene()->name, "Next");
        EXPECT_EQ(TraceOf("old").back(), "OnDestroy");
        EXPECT_EQ(TraceOf("n"), (Moments{"Awake", "OnEnable"}));
    }
}

TEST_F(CoreAsyncLoad, AMissingSceneEndsTheLoadWithAnError) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    e.CreateScene("First");
    auto op = e.LoadSceneAsync("Missing");
    e.Tick(1.0 / 60);
    // A failed load is done as well, so code that waits for isDone does not wait forever; the old
    // scene stays active.
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(e.activeScene()->name, "First");
    EXPECT_TRUE(Log::Contains("cannot load scene \"Missing\""));
}

}  // namespace
}  // namespace sc::coretest
