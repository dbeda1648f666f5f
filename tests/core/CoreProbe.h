/*
 * Supplies the probe component, scratch assets folder and base fixture for the core tests. Each
 * runtime call on a CoreProbe adds an entry "id:moment" to one shared trace, which CoreTest clears
 * before a test and filters by id, so a test can compare the exact order of calls. Scene and
 * prefab text goes through TempAssets into files that an Engine can load when given that folder.
 */
#pragma once
// Small test components shared by the core suites: they record every moment the runtime calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "tests/TestRegistry.h"

namespace sc::coretest {

namespace fs = std::filesystem;

inline std::vector<std::string>& Trace() {
    // A static inside an inline function is one object for the whole program, so probes and tests
    // in different source files share it.
    static std::vector<std::string> t;
    return t;
}

class CoreProbe : public Component {
  public:
    // Prefixes the trace entries, so probes that must be told apart need different ids.
    std::string id = "p";
    int x = 0;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> list;
    Event onFire;
    // What Awake saw, so tests can tell whether fields were read before it.
    int xAtAwake = -1;
    int fixedSteps = 0, updates = 0, pings = 0;

    void Awake() override {
        // Copied here because x may change later; -1 means Awake has not run.
        xAtAwake = x;
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        ++fixedSteps;
        Note("FixedUpdate");
    }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { ++pings; }
    void Fire() { onFire.Invoke(); }

    // Names listed here can be reached as text, from scene data or Invoke("Ping", ...). The
    // counters and xAtAwake are left out and stay plain C++ members.
    SC_REFLECT(CoreProbe) {
        t.SC_FIELD(id)
            .SC_FIELD(x)
            .SC_FIELD(target)
            .SC_FIELD(list)
            .SC_FIELD(onFire)
            .SC_OP(Ping)
            .SC_OP(Fire);
    }

  private:
    void Note(const char* moment) { Trace().push_back(id + ":" + moment); }
};

inline void RegisterProbes() {
    // The registry outlives a single test, so the type is added on the first call and skipped
    // afterwards.
    if (!sc::test::TestRegistry().Find("CoreProbe")) sc::test::TestRegistry().Add<CoreProbe>();
}

// A fresh assets folder per test, removed afterwards.
class TempAssets {
  public:
    TempAssets() {
        // This is null when no test is running, so a TempAssets has to be made inside a test or
        // its fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("sc-core-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
    }
    ~TempAssets() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }
    // Creates the parent folders of rel and replaces an existing file; binary mode keeps the text
    // byte for byte.
    fs::path Write(const std::string& rel, const std::string& text) const {
        fs::path p = dir_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path Scene(const std::string& name, const std::string& text) const {
        return Write("scenes/" + name + ".json", text);
    }
    fs::path Prefab(const std::string& name, const std::string& text) const {
        return Write("prefabs/" + name + ".json", text);
    }

  private:
    fs::path dir_;
};

// Base fixture: registered probes, a clean trace, and a quiet log for tests that provoke errors.
class CoreTest : public ::testing::Test {
  protected:
    // A derived fixture with its own SetUp must call this one, or it starts with the previous
    // test's trace.
    void SetUp() override {
        RegisterProbes();
        Trace().clear();
        Log::Clear();
        Log::SetEcho(false);
    }
    // Echo is a global switch, so it is turned back on for tests outside this fixture.
    void TearDown() override { Log::SetEcho(true); }

    // An object made in code, its probe set up before its life starts.
    CoreProbe& AddProbe(Scene& s, const std::string& name, const std::string& id) {
        GameObject& o = s.CreateRoot(name);
        o.SetActive(false);
        auto& p = o.AddComponent<CoreProbe>();
        p.id = id;
        // Awake and OnEnable run inside this call, so their entries already carry the new id.
        o.SetActive(true);
        return p;
    }
    // Returns the moments without their prefix. The colon is part of the match, so "a" does not
    // pick up entries of "ab".
    static std::vector<std::string> TraceOf(const std::string& id) {
        std::vector<std::string> out;
        for (auto& t : Trace())
            if (t.rfind(id + ":", 0) == 0) out.push_back(t.substr(id.size() + 1));
        return out;
    }
    static void Frames(Engine& e, int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) e.Tick(dt);
    }

    // A fixture member outlives the test body, so the folder is still there while a local Engine
    // shuts down.
    TempAssets assets;
};

}  // namespace sc::coretest
