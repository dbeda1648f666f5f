// The headless script runner: parse-time checks and what a failing expectation reports.
#include "platform/script/Script.h"
#include "platform/script/ScriptCommands.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Ui.h"
#include "tests/core/CoreProbe.h"

namespace sc::coretest {
namespace {

// Fixture whose store_ is shared by the test body and the engines that go through Stage: a test
// can plant values before a run and read back afterwards what a script wrote.
class CoreScript : public CoreTest {
  protected:
    // The base fixture is set up first, then an in-memory store is made, so nothing one test saves
    // can reach the next.
    void SetUp() override {
        CoreTest::SetUp();
        store_ = SaveStore::InMemory();
    }
    // Drives the script as the headless runner does; the frames it took.
    static int Run(Engine& e, Script& sc, Script::Status& status) {
        int frames = 0;
        // One pass is one frame. Step runs commands until the script must wait or ends, Tick moves
        // the engine by one frame, and FrameDone then tells the script that the frame has passed.
        // The Step that ends the script returns before a tick, so a script that never waits gives
        // 0 frames.
        for (;;) {
            status = sc.Step(e);
            // The cap keeps a script that never ends from hanging the test. The status is still
            // Running then, which a caller comparing it with the expected end will notice.
            if (status != Script::Status::Running || frames > 10000) return frames;
            e.Tick(1.0 / sc.fps);
            sc.FrameDone();
            ++frames;
        }
    }
    // A scene with a probe at "A" and a label at "A/Label", on an engine that saves to store_.
    CoreProbe& Stage(Engine& e) {
        // The engine gets a plain pointer and the fixture stays the owner. The engines are locals
        // of the test bodies, so they are gone before store_ is.
        e.services().store = store_.get();
        Scene& s = e.CreateScene("Stage");
        GameObject& a = s.CreateRoot("A");
        auto& p = a.AddComponent<CoreProbe>();
        a.AddChild("Label").AddComponent<Text>().text = "Hi there";
        // Activation comes last, so whatever it runs finds the probe and the label already in
        // place.
        e.Activate(a);
        return p;
    }
    std::unique_ptr<SaveStore> store_;
};

TEST_F(CoreScript, ParseErrorsNameTheFileAndLine) {
    struct Case {
        std::string text, error;
    } cases[] = {
        {"wait\n", "T.txt:1: usage: wait SECONDS"},
        {"wait -1\n", "T.txt:1: usage: wait SECONDS"},
        {"frames 2\n\n# a comment\nfly away\n", "T.txt:4: unknown command \"fly\""},
        {"call @CoreProbe Nope\n", "T.txt:1: CoreProbe has no operation \"Nope\""},
        {"call @CoreProbe Ping 3\n", "T.txt:1: CoreProbe.Ping takes no argument"},
        {"call A Nope Ping\n", "T.txt:1: unknown component type \"Nope\""},
        {"set @CoreProbe zz 1\n", "T.txt:1: CoreProbe has no field \"zz\""},
        {"frames 1\nexpect field A CoreProbe x\n", "T.txt:2: usage: expect field"},
        {"expect colour A red\n", "T.txt:1: unknown expectation \"colour\""},
        {"expect\n", "T.txt:1: usage: expect scene|store|active|text|field|log"},
        {"expect store int k many\n", "T.txt:1: expect store int KEY takes an integer"},
        {"press \"Canvas/Play\n", "T.txt:1: unclosed quote"},
        // Numbers must be finite and fit what they set.
        {"timescale 1e300\n", "T.txt:1: usage: timescale VALUE (0 to 100)"},
        {"pointer nan 5\n", "T.txt:1: usage: pointer X Y"},
        {"axis \"Mouse X\" inf\n", "T.txt:1: usage: axis"},
        {"axis \"Mouse X\" 1e60\n", "T.txt:1: usage: axis"},
        // Not UTF-8: a stray continuation byte, a cut-short sequence, an overlong '/', a surrogate.
        {"frames 1\nexpect text A/Label \"t\xB2rue\"\n", "T.txt:2: not UTF-8 text"},
        {"expect text A/Label \"\xC3\"\n", "T.txt:1: not UTF-8 text"},
        {"press Canvas\xC0\xAFPlay\n", "T.txt:1: not UTF-8 text"},
        {"expect text A/Label \"\xED\xA0\x80\"\n", "T.txt:1: not UTF-8 text"},
    };
    for (const Case& c : cases) {
        Script sc(test::TestRegistry(), test::TestScriptCommands());
        std::string err;
        EXPECT_FALSE(sc.Parse(c.text, "T.txt", err)) << c.text;
        // rfind from position 0 can match only at the start, so this is a prefix test. A row may
        // leave off the tail of a long message, as "usage: axis" does.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.text << " gave: " << err;
    }
    // Text without a command to run is still a valid script, and so is a wait of zero frames.
    Script ok(test::TestRegistry(), test::TestScriptCommands());
    std::string err;
    EXPECT_TRUE(ok.Parse("# only comments\n\n   \nframes 0 # trailing\n", "T.txt", err)) << err;
    // The literal is split after \xA7 because the next letter, a, is a hex digit and would be
    // taken into the escape. The text holds sequences of two, three and four bytes, all well
    // formed.
    EXPECT_TRUE(
        ok.Parse("expect text A/Label \"\xC3\xA7"
                 "a \xE2\x82\xAC \xF0\x9F\x9A\x97\"\n",
                 "T.txt", err))
        << err;
}

TEST_F(CoreScript, CommandsActAndAFailingExpectationSaysWhatItSaw) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    CoreProbe& p = Stage(e);
    Script sc(test::TestRegistry(), test::TestScriptCommands());
    std::string err;
    ASSERT_TRUE(
        sc.Parse("wait 0.5\n"
                 "expect field @CoreProbe x 0\n"
                 "set A CoreProbe x 3\n"
                 "call @CoreProbe Ping\n"
                 "expect text A/Label \"Hi there\"\n"
                 "expect active A/Label true\n"
                 "expect scene Stage\n"
                 "\n"
                 "expect field A CoreProbe x 5\n"
                 "call @CoreProbe Ping\n",
                 "T.txt", err))
        << err;
    Script::Status st;
    EXPECT_EQ(Run(e, sc, st), 30);  // half a second at 60 frames a second
    EXPECT_EQ(st, Script::Status::Failed);
    // The failure text is the place and message, a newline, four spaces and the command as
    // written. It is compared whole, unlike the parse errors above.
    EXPECT_EQ(sc.failure(), "T.txt:9: expected x = 5, saw 3\n    expect field A CoreProbe x 5");
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.pings, 1);  // nothing after the failure ran
}

// These lines pass Parse and fail only when they run, because the answer depends on the scene, the
// probe's values or the store. Even a word of the wrong type for a field, as in setting x to
// "three", is reported at run time.
TEST_F(CoreScript, ExpectationFailuresTable) {
    struct Case {
        std::string line, failure;
    } cases[] = {
        {"expect text A/Label \"Bye\"", "T.txt:1: expected text \"Bye\", saw \"Hi there\""},
        {"expect active A/Label false", "T.txt:1: expected \"A/Label\" active false, saw true"},
        {"expect active A/Nobody true", "T.txt:1: no object at \"A/Nobody\""},
        {"expect scene Menu", "T.txt:1: expected scene Menu, the active scene is Stage"},
        {"expect log \"never said\"", "T.txt:1: no log line so far contains \"never said\""},
        {"expect field @CoreProbe id q", "T.txt:1: expected id = \"q\", saw \"p\""},
        {"call Nobody CoreProbe Ping", "T.txt:1: no object at \"Nobody\""},
        {"set @CoreProbe x \"three\"", "T.txt:1: x: expected an integer, found \"three\""},
        {"expect store int coins 5", "T.txt:1: expected coins = 5, saw 4"},
        {"expect store text name \"Bob\"", "T.txt:1: expected name = \"Bob\", saw \"Ann\""},
        {"expect store missing coins", "T.txt:1: expected coins missing, it is stored"},
        {"expect store int gems 1", "T.txt:1: expected gems stored, it is missing"},
    };
    // A new engine and stage for each row keep one row's effects on the objects from the next. The
    // store is the fixture's and is shared by the rows, so its two values are written again each
    // time.
    for (const Case& c : cases) {
        Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
        Stage(e);
        store_->WriteInt("coins", 4);
        store_->WriteText("name", "Ann");
        Script sc(test::TestRegistry(), test::TestScriptCommands());
        std::string err;
        ASSERT_TRUE(sc.Parse(c.line + "\n", "T.txt", err)) << err;
        Script::Status st;
        Run(e, sc, st);
        EXPECT_EQ(st, Script::Status::Failed) << c.line;
        EXPECT_EQ(sc.failure(), c.failure + "\n    " + c.line);
    }
}

TEST_F(CoreScript, StoreCommandsWriteTheCurrentStore) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Stage(e);
    Script sc(test::TestRegistry(), test::TestScriptCommands());
    std::string err;
    // "gone" is written before it is erased, so finding it missing shows that the erase worked.
    // The last line is false, as coins is 40, and would turn the status into Failed if quit did
    // not end the script.
    ASSERT_TRUE(
        sc.Parse("store int coins 40\n"
                 "store text name \"Ann Lee\"\n"
                 "store int gone 1\n"
                 "store erase gone\n"
                 "expect store int coins 40\n"
                 "expect store text name \"Ann Lee\"\n"
                 "expect store missing gone\n"
                 "quit\n"
                 "expect store int coins 0\n",
                 "T.txt", err))
        << err;
    Script::Status st;
    // None of these commands waits, so the first Step runs them up to quit and no frame is
    // counted.
    EXPECT_EQ(Run(e, sc, st), 0);
    EXPECT_EQ(st, Script::Status::Quit) << sc.failure();
    EXPECT_EQ(store_->ReadInt("coins"), 40);
    EXPECT_EQ(store_->ReadText("name"), "Ann Lee");

    // With no store opened, a stand-in in memory takes the writes instead of the run crashing.
    e.services().store = nullptr;
    Script none(test::TestRegistry(), test::TestScriptCommands());
    ASSERT_TRUE(none.Parse("store int coins 1\nexpect store int coins 1\n", "N.txt", err));
    EXPECT_EQ(none.Step(e), Script::Status::Done) << none.failure();
    EXPECT_EQ(store_->ReadInt("coins"), 40);
}

// A dump says where each object is in the world (under a moved and turned parent, not its local
// pose), so a script that left a car off a course can show where it went.
TEST_F(CoreScript, ADumpGivesEachObjectsWorldPose) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("Stage");
    GameObject& parent = s.CreateRoot("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    // The quarter turn about y sends the child's local z of 2 to x, and the parent's x of 10 is
    // added: (0, 1, 2) becomes (12, 1, 0) in the world.
    parent.AddChild("Child").transform().SetLocalPosition({0, 1, 2});
    const nlohmann::json dump = DumpScenes(e);
    const nlohmann::json* child = nullptr;
    // Roots are listed under "objects" and the child is nested in its parent's "children". The
    // pointer kept here leads into dump, which must therefore stay alive and unchanged for the
    // rest of the test.
    for (const auto& scene : dump["scenes"])
        for (const auto& o : scene["objects"])
            if (o["name"] == "Parent") child = &o["children"][0];
    ASSERT_TRUE(child) << dump.dump(2);
    EXPECT_EQ((*child)["name"], "Child");
    const std::vector<float> at = (*child)["position"];
    // An ASSERT, because the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 12, 1e-4);  // the parent's +z turned to +x
    EXPECT_NEAR(at[1], 1, 1e-4);
    EXPECT_NEAR(at[2], 0, 1e-4);
    const std::vector<float> turn = (*child)["eulerAngles"];
    ASSERT_EQ(turn.size(), 3u);
    // The child has no turn of its own, so the 90 can come only from the parent.
    EXPECT_NEAR(turn[1], 90, 1e-3);
}

// Text fields take the word as written; references are written and compared as paths, even a
// path that reads as a number.
TEST_F(CoreScript, FieldWordsFollowTheFieldsKind) {
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    CoreProbe& p = Stage(e);
    // A root whose whole path is "12", a word that would also pass for a number.
    GameObject& twelve = e.activeScene()->CreateRoot("12");
    Script sc(test::TestRegistry(), test::TestScriptCommands());
    std::string err;
    ASSERT_TRUE(
        sc.Parse("set @CoreProbe id 42\n"
                 "expect field @CoreProbe id 42\n"
                 "set A CoreProbe target A/Label\n"
                 "expect field @CoreProbe target A/Label\n"
                 "call @CoreProbe Fire\n"
                 "expect field @CoreProbe target 12\n"
                 "expect field @CoreProbe x 7.0\n",
                 "T.txt", err))
        << err;
    // Parse has only checked the words and run nothing, so the listener is still in time here. It
    // must be in place before Run reaches the Fire call.
    p.onFire.AddListener([&] { p.target.Reset(&twelve); });
    Script::Status st;
    Run(e, sc, st);
    EXPECT_EQ(p.id, "42");
    EXPECT_EQ(p.target.get(), &twelve);
    EXPECT_EQ(sc.failure(), "T.txt:7: expected x = 7.0, saw 0\n    expect field @CoreProbe x 7.0");
}

// A module's commands go through the same table as the built-ins: checked when the script is
// read, run in order, and able to let frames pass.
TEST_F(CoreScript, AddedCommandsAreCheckedAtParseAndRunInTurn) {
    // A new table already holds the built-in commands: the last script here uses call and expect
    // scene with it.
    ScriptCommands commands;
    // A command is a pair of functions: a check that Parse calls and an action that Step calls.
    // Both return an empty string for success or the bare message, to which the script adds the
    // file and line.
    commands.Add("nap", {[](const Registry&, const Script::Command& c) -> std::string {
                             return c.words.size() == 1 ? "" : "usage: nap";
                         },
                         [](Engine&, const Script::Command&, Script::Turn& t) {
                             // Setting frames makes the script wait that many frames before its
                             // next command. At 20 frames a second this gives 10.
                             t.frames = t.fps / 2;
                             return std::string();
                         }});
    // The name has two words and both are kept in words, so the count is words[2] and a correct
    // line has three.
    commands.Add("expect pings",
                 {[](const Registry&, const Script::Command& c) -> std::string {
                      // The size is tested first so that words[2] exists. Requiring an integer
                      // also means that stoi in the action cannot throw.
                      return c.words.size() == 3 && IsNumber(c.words[2], true)
                                 ? ""
                                 : "usage: expect pings N";
                  },
                  [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                      int is = e.FindComponent<CoreProbe>()->pings;
                      return is == std::stoi(c.words[2]) ? "" : "saw " + std::to_string(is);
                  }});

    Script bad(test::TestRegistry(), commands);
    std::string err;
    EXPECT_FALSE(bad.Parse("nap\nexpect pings many\n", "T.txt", err));
    EXPECT_EQ(err, "T.txt:2: usage: expect pings N");
    EXPECT_FALSE(bad.Parse("nap 3\n", "T.txt", err));
    EXPECT_EQ(err, "T.txt:1: usage: nap");

    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Stage(e);
    Script sc(test::TestRegistry(), commands);
    ASSERT_TRUE(
        sc.Parse("call @CoreProbe Ping\n"
                 "nap\n"
                 "expect pings 1\n"
                 "expect scene Stage\n"
                 "expect pings 2\n",
                 "T.txt", err))
        << err;
    // Set after Parse and still honoured, because nap reads the rate when it runs: 20 / 2 is the
    // 10 frames expected below.
    sc.fps = 20;
    Script::Status st;
    EXPECT_EQ(Run(e, sc, st), 10);
    EXPECT_EQ(st, Script::Status::Failed);
    EXPECT_EQ(sc.failure(), "T.txt:5: saw 1\n    expect pings 2");
}

TEST(ScriptWords, ANumberIsTheWholeWord) {
    using namespace std::string_literals;
    // 2147483648 is one more than a 32-bit int can hold, so it counts only as a real; 1e999 is too
    // big for a double and counts as neither. The s suffix keeps the bytes from a NUL onwards in
    // the string, where a plain literal would stop short of them.
    struct Case {
        std::string word;
        bool integer, real;
    } cases[] = {
        {"3", true, true},         {"-7", true, true},
        {"2.5", false, true},      {"2147483648", false, true},
        {"1e999", false, false},   {"", false, false},
        {"3x", false, false},      {"\0"s, false, false},
        {"3\0004"s, false, false},  // '3', NUL, '4'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumber(c.word, true), c.integer) << c.word;
        EXPECT_EQ(IsNumber(c.word, false), c.real) << c.word;
        // What is not a number stays the word as written.
        if (!c.real && !c.word.empty()) {
            EXPECT_EQ(ScriptValue(c.word, false), c.word) << c.word;
        }
    }
}

TEST(FieldKind, EveryKindIsNamedAndFoundByItsName) {
    // The loop ends at Shape, so a kind declared after it would go unchecked until this bound is
    // moved.
    for (int i = 0; i <= static_cast<int>(FieldKind::Shape); ++i) {
        auto k = static_cast<FieldKind>(i);
        EXPECT_STRNE(FieldKindName(k), "?") << i;
        EXPECT_EQ(ToFieldKind(FieldKindName(k)), k) << FieldKindName(k);
    }
    EXPECT_STREQ(FieldKindName(FieldKind::ObjectReference), "object reference");
    // An unknown name must throw rather than fall back to some kind.
    EXPECT_THROW(ToFieldKind("colour reference"), std::invalid_argument);
    // Registered fields carry their codec's kind.
    RegisterProbes();
    const TypeInfo* probe = test::TestRegistry().Find("CoreProbe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->FindField("id")->kind, FieldKind::Text);
    EXPECT_EQ(probe->FindField("target")->kind, FieldKind::ObjectReference);
    EXPECT_EQ(probe->FindField("list")->kind, FieldKind::List);
    EXPECT_EQ(probe->FindField("onFire")->kind, FieldKind::EventBindings);
}

}  // namespace
}  // namespace sc::coretest
