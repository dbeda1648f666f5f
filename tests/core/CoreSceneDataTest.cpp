// Scene and prefab data: what bad files report, and how references inside prefabs resolve.
#include "platform/core/SceneLoader.h"
#include "platform/ui/Ui.h"
#include "tests/core/CoreProbe.h"

namespace sc::coretest {
namespace {

// Fixture for tests that write JSON scenes and prefabs through `assets`, inherited from CoreTest,
// and then load them. BuildError is for files that should be refused; ProbeAt inspects the objects
// of a scene that loaded.
class CoreSceneData : public CoreTest {
  protected:
    // Builds scene NAME into a scratch scene; the error's message, or "" when it loaded.
    std::string BuildError(Engine& e, const std::string& name) {
        // The scratch scene lives only for this call, and the file is built into it directly
        // rather than through LoadScene. Only the message survives the return, so callers can test
        // what was reported but not the objects built.
        Scene scratch(e, name);
        LoadError err;
        bool ok = e.loader().BuildScene(name, scratch, err);
        // The loader reports failure twice, through its return value and through the error object,
        // which converts to true when set. The two must agree on each build, so this is checked
        // for each file that passes through here.
        EXPECT_EQ(ok, !err);
        return ok ? "" : err.Message();
    }
    // Gives null both when nothing is at the path and when the object there has no CoreProbe.
    // Callers that need to tell the cases apart must call Find themselves.
    static CoreProbe* ProbeAt(Engine& e, const std::string& path) {
        GameObject* o = e.Find(path);
        return o ? o->GetComponent<CoreProbe>() : nullptr;
    }
};

// Each row is a broken scene, with the place and the wording its error must contain. Messages are
// searched for pieces rather than compared whole, so text around them may change without breaking
// the test.
TEST_F(CoreSceneData, BadFilesNameTheFileTheLocationAndWhatWasExpected) {
    struct Case {
        const char* label;
        std::string json;
        // A fault in well-formed JSON is placed by its path from the file's root, while a parse
        // fault is placed by line and column. A bad list entry is placed at its field, with the
        // index in the message, as in "[1]:". For the deep nesting, the text before the first
        // bracket is 12 characters and the outer object is level 1, so 511 brackets reach level
        // 512 at column 523 and the next, at column 524, is one too many.
        std::string where, what;
    } cases[] = {
        {"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
         "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"unknown field",
         R"({"objects":[{"name":"A","components":[{"type":"CoreProbe","fields":{"zz":1}}]}]})",
         "/objects/0/components/0/fields/zz", "CoreProbe has no field \"zz\""},
        {"wrong kind",
         R"({"objects":[{"name":"A","components":[{"type":"CoreProbe","fields":{"x":"abc"}}]}]})",
         "/objects/0/components/0/fields/x", "x: expected an integer, found \"abc\""},
        {"wrong kind in a list",
         R"({"objects":[{"name":"A","components":[{"type":"CoreProbe","fields":{"list":["A", 3]}}]}]})",
         "/objects/0/components/0/fields/list", "[1]: expected an object path or null, found 3"},
        {"dangling reference",
         R"({"objects":[{"name":"A","children":[{"name":"B","components":[
             {"type":"CoreProbe","fields":{"target":"A/Nowhere"}}]}]}]})",
         "/objects/0/children/0/components/0/fields/target", "no object at path \"A/Nowhere\""},
        {"unknown binding op",
         R"({"objects":[{"name":"A","components":[{"type":"CoreProbe"},{"type":"Button","fields":{"onClick":[
             {"target":"A","component":"CoreProbe","op":"Nope"}]}}]}]})",
         "/objects/0/components/1/fields/onClick", "[0]: CoreProbe has no operation \"Nope\""},
        {"binding to an object without the type",
         R"({"objects":[{"name":"A","components":[{"type":"Button","fields":{"onClick":[
             {"target":"A","component":"CoreProbe","op":"Ping"}]}}]}]})",
         "/objects/0/components/0/fields/onClick", "object \"A\" has no CoreProbe component"},
        {"unknown object key", R"({"objects":[{"name":"A","colour":1}]})", "/objects/0/colour",
         "unknown key \"colour\""},
        {"invalid JSON", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "line 3, column 18",
         "invalid JSON"},
        {"invalid JSON on line 1", R"({"objects": [})", "line 1, column 14", "invalid JSON"},
        {"number beyond a double", R"({"objects": [{"name": "A", "layer": 1e999}]})", "",
         "number overflow"},
        {"nested far too deep",
         R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "line 1, column 524", "nested deeper than 512 levels"},
    };
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    for (const Case& c : cases) {
        // Each round overwrites the same scene file, so it must be written before the engine of
        // that round reads it.
        fs::path file = assets.Scene("Bad", c.json);
        Engine fresh(sc::test::TestRegistry(),
                     {.assets = assets.dir()});  // the loader caches files it has read
        std::string m = BuildError(fresh, "Bad");
        EXPECT_NE(m.find(file.string()), std::string::npos) << c.label << ": " << m;
        // The number overflow row leaves the place empty, because only the file and the reason are
        // required of that message.
        if (!c.where.empty()) {
            EXPECT_NE(m.find("at " + c.where + ":"), std::string::npos) << c.label << ": " << m;
        }
        EXPECT_NE(m.find(c.what), std::string::npos) << c.label << ": " << m;
    }
}

// The place is counted from the prefab's own root, so it begins with /components and not with the
// /objects/0 of the scene that uses the prefab. Someone reading the message can then open the
// right file at the right spot.
TEST_F(CoreSceneData, APrefabsOwnFaultIsReportedAgainstThePrefabFile) {
    fs::path prefab = assets.Prefab("Car", R"({"name":"Car","components":[
        {"type":"CoreProbe","fields":{"target":"./Missing"}}]})");
    assets.Scene("S", R"({"objects":[{"prefab":"Car"}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    std::string m = BuildError(e, "S");
    // Searching backwards from position 0 can match only at position 0, so a result of 0 means the
    // message starts with this text. Anything else gives npos.
    EXPECT_EQ(m.rfind(prefab.string() + ": at /components/0/fields/target: ", 0), 0u) << m;
    EXPECT_NE(m.find("no object at path \"./Missing\""), std::string::npos) << m;

    // The second prefab gets a new file name because the same engine is used again and has already
    // read Car. Its object is still named Car, which shows that the message goes by the file and
    // not by the name inside it.
    assets.Prefab("Car2",
                  R"({"name":"Car","components":[{"type":"CoreProbe","fields":{"x":true}}]})");
    assets.Scene("S2", R"({"objects":[{"prefab":"Car2"}]})");
    m = BuildError(e, "S2");
    EXPECT_EQ(
        m.rfind((assets.dir() / "prefabs/Car2.json").string() + ": at /components/0/fields/x: ", 0),
        0u)
        << m;
}

// Prefabs that each place the next twice double at every step: 21 of them are a million objects,
// which took half a minute and most of a gigabyte to refuse. The limit stops the build at once,
// naming the chain that was being expanded.
TEST_F(CoreSceneData, APrefabChainThatExpandsBeyondTheLimitIsRefusedNamingTheChain) {
    // P0 to P19 each hold one object with two uses of the next prefab, and P20 is a single leaf.
    // Starting at P0 that is 21 levels, or 2^21 - 1 = 2097151 objects, from only 21 tiny files.
    for (int i = 0; i < 21; ++i) {
        const std::string next = "P" + std::to_string(i + 1);
        assets.Prefab("P" + std::to_string(i),
                      i == 20 ? R"({"name": "Leaf"})"
                              : R"({"name": "N", "children": [{"prefab": ")" + next +
                                    R"("}, {"prefab": ")" + next + R"("}]})");
    }
    assets.Scene("Big", R"({"objects": [{"prefab": "P0"}]})");
    // A chain that stays under the limit still loads.
    assets.Scene("Fine", R"({"objects": [{"prefab": "P8"}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    // P8 to P20 is 13 levels, so this scene holds 2^13 - 1 = 8191 objects. The limit must stay at
    // or above that for this check to pass, and below 2097151 for the next one.
    EXPECT_EQ(BuildError(e, "Fine"), "");
    const std::string m = BuildError(e, "Big");
    // The number is taken from the loader's constant so that the test follows a change of the
    // limit. Only the first three prefabs of the chain are matched, which leaves open how deep the
    // build got before it stopped.
    EXPECT_NE(m.find("expands to more than " + std::to_string(SceneLoader::kMaxObjects) +
                     " objects (while placing the prefabs P0 > P1 > P2"),
              std::string::npos)
        << m;
}

// Walks one asset folder through three states: two bad scenes, then one bad prefab, then nothing
// bad. The same engine validates each time, so files removed or added between calls must be
// noticed.
TEST_F(CoreSceneData, ValidateAllReportsTheFirstBadFile) {
    assets.Scene("a_good", R"({"objects":[{"name":"A","components":[{"type":"CoreProbe"}]}]})");
    assets.Scene(
        "b_bad",
        R"({"objects":[{"name":"A","components":[{"type":"CoreProbe","fields":{"x":1.5}}]}]})");
    assets.Scene("c_bad", R"({"objects":[{"name":""}]})");
    assets.Prefab("p_good", R"({"name":"P"})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    std::string m;
    int checked = 0;
    EXPECT_FALSE(e.loader().ValidateAll(m, &checked));
    EXPECT_NE(m.find("b_bad.json: at /objects/0/components/0/fields/x: x: expected an integer"),
              std::string::npos)
        << m;
    // The count includes the file that failed: a_good and b_bad make 2. Validation stops there, so
    // c_bad is neither counted nor mentioned although it is broken too.
    EXPECT_EQ(checked, 2);

    fs::remove(assets.dir() / "scenes/b_bad.json");
    fs::remove(assets.dir() / "scenes/c_bad.json");
    // Here "^" stands for Q itself, the root of the prefab, and Q has no child named Nope.
    // References in a prefab are therefore checked even when no scene uses it.
    assets.Prefab(
        "q_bad",
        R"({"name":"Q","components":[{"type":"CoreProbe","fields":{"target":"^/Nope"}}]})");
    EXPECT_FALSE(e.loader().ValidateAll(m, &checked));
    EXPECT_NE(m.find("q_bad.json: at /components/0/fields/target: no object at path \"^/Nope\""),
              std::string::npos)
        << m;
    // The count now covers a_good, p_good and the failing q_bad. The variable is not reset between
    // calls, so ValidateAll has to set it afresh rather than add to it.
    EXPECT_EQ(checked, 3);

    fs::remove(assets.dir() / "prefabs/q_bad.json");
    EXPECT_TRUE(e.loader().ValidateAll(m, &checked)) << m;
    EXPECT_EQ(checked, 2);
}

// A car prefab whose parts point at each other with relative paths.
constexpr const char* kCar = R"({"name":"Car","components":[
    {"type":"CoreProbe","fields":{"id":"car","x":7,"target":"./Body","list":["./Wheels/W1","^/Wheels/W2",null]}}],
  "children":[
    {"name":"Body","components":[{"type":"CoreProbe","fields":{"id":"body","target":"^/Wheels/W1"}}]},
    {"name":"Wheels","children":[{"name":"W1"},{"name":"W2"}]}]})";

// In the car prefab "./" starts at the object holding the field and "^" at the prefab's root, so
// Body reaches its sibling branch with "^/Wheels/W1". No path mentions the name Car, which is why
// the instances can be renamed Red and Blue and still resolve.
TEST_F(CoreSceneData, PrefabReferencesResolveInsideEachInstance) {
    assets.Prefab("Car", kCar);
    assets.Scene("S", R"({"objects":[
        {"prefab":"Car","name":"Red"},
        {"name":"Garage","children":[{"prefab":"Car","name":"Blue"}]},
        {"name":"Driver","components":[{"type":"CoreProbe","fields":{"id":"driver","target":"Garage/Blue/Body"}}]}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    e.CreateScene("Boot");
    e.LoadScene("S");
    e.Tick(1.0 / 60);
    // A load that fails leaves the earlier scene active, so this stops the test before the lookups
    // below run against Boot and fail for a confusing reason.
    ASSERT_EQ(e.activeScene()->name, "S");
    // One instance is a scene root and the other sits under Garage. Checking both shows that "^"
    // stops at the instance's root, not at the top of the scene, and that neither car points into
    // the other.
    for (std::string car : {"Red", "Garage/Blue"}) {
        CoreProbe* p = ProbeAt(e, car);
        ASSERT_TRUE(p) << car;
        EXPECT_EQ(p->target.get(), e.Find(car + "/Body")) << car;
        ASSERT_EQ(p->list.size(), 3u);
        EXPECT_EQ(p->list[0].get(), e.Find(car + "/Wheels/W1")) << car;
        EXPECT_EQ(p->list[1].get(), e.Find(car + "/Wheels/W2")) << car;
        // A null in the JSON list keeps its slot, so the list has three entries and the positions
        // of the others do not shift.
        EXPECT_EQ(p->list[2].get(), nullptr);
        EXPECT_EQ(ProbeAt(e, car + "/Body")->target.get(), e.Find(car + "/Wheels/W1")) << car;
    }
    // A scene may also point inside an instance, using the plain path from the scene's roots and
    // the name given to the instance.
    EXPECT_EQ(ProbeAt(e, "Driver")->target.get(), e.Find("Garage/Blue/Body"));
}

// Instantiate does its work within the call: fields are set, references bound, and Awake and
// OnEnable run before it returns. Start waits for the next Tick.
TEST_F(CoreSceneData, InstantiateAwakesWithTheDataAlreadyRead) {
    assets.Prefab("Car", kCar);
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    Scene& s = e.CreateScene("T");
    GameObject& other = s.CreateRoot("Other");
    GameObject* car = e.Instantiate("Car", s);
    ASSERT_TRUE(car);
    CoreProbe* p = car->GetComponent<CoreProbe>();
    // The value seen during Awake is already the 7 from the file, so Awake code can rely on its
    // fields.
    EXPECT_EQ(p->xAtAwake, 7);
    EXPECT_EQ(TraceOf("car"), (std::vector<std::string>{"Awake", "OnEnable"}));
    EXPECT_EQ(p->target.get(), car->Find("Body"));

    // A prefab that fails takes back only what it built.
    assets.Prefab(
        "Broken",
        R"({"name":"B","components":[{"type":"CoreProbe","fields":{"target":"./Nope"}}]})");
    std::string err;
    // Cleared so that whatever the trace holds after the two failures came from them, and so that
    // Start is the first entry expected for the car at the end.
    Trace().clear();
    // A failure gives null and fills the message passed in. The same string serves both failing
    // calls, and the second must replace its text with the reason for Broken.
    EXPECT_EQ(e.Instantiate("Missing", s, &err), nullptr);
    EXPECT_NE(err.find("Missing.json"), std::string::npos) << err;
    EXPECT_EQ(e.Instantiate("Broken", s, &err), nullptr);
    EXPECT_NE(err.find("no object at path \"./Nope\""), std::string::npos) << err;
    EXPECT_TRUE(Trace().empty());  // nothing of a broken prefab ever woke
    // Comparing the pointers as well as the number of roots shows that undoing the broken prefab
    // left the two earlier objects in place and in order.
    ASSERT_EQ(s.roots().size(), 2u);
    EXPECT_EQ(s.roots()[0].get(), &other);
    EXPECT_EQ(s.roots()[1].get(), car);
    e.Tick(1.0 / 60);
    EXPECT_EQ(TraceOf("car")[0], "Start");
}

// The "fields" of an instance are grouped by component type and apply to the prefab's root. Paths
// in them start at the instance, so "./Wheels" becomes Red/Wheels.
TEST_F(CoreSceneData, FieldOverridesReplaceThePrefabsOwnReferences) {
    assets.Prefab("Car", kCar);
    assets.Scene("S", R"({"objects":[{"prefab":"Car","name":"Red","fields":{"CoreProbe":{
        "x":9,"target":"./Wheels","list":["./Wheels/W2","./Wheels/W2","./Wheels/W2","./Wheels/W1","./Body"]}}}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    e.CreateScene("Boot");
    e.LoadScene("S");
    e.Tick(1.0 / 60);
    CoreProbe* p = ProbeAt(e, "Red");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 9);
    // Awake sees the 9 as well, so the override is applied before anything wakes and the prefab's
    // 7 is not visible even briefly.
    EXPECT_EQ(p->xAtAwake, 9);
    EXPECT_EQ(p->target.get(), e.Find("Red/Wheels"));
    // An overriding list replaces the prefab's list as a whole: five entries instead of three,
    // with no null left over. Repeated objects are kept as separate entries.
    ASSERT_EQ(p->list.size(), 5u);
    EXPECT_EQ(p->list[0].get(), e.Find("Red/Wheels/W2"));
    EXPECT_EQ(p->list[3].get(), e.Find("Red/Wheels/W1"));
    EXPECT_EQ(p->list[4].get(), e.Find("Red/Body"));
}

// A badge (a probe on its Label) inside a card: a prefab holding a prefab that overrides it.
constexpr const char* kBadge =
    R"({"name":"Badge","components":[{"type":"CoreProbe","fields":{"id":"badge"}}],
  "children":[{"name":"Label","components":[{"type":"CoreProbe","fields":{"id":"label","x":1}}]}]})";
// The card changes the label inside its badge from x 1 to 2 and points it at the card's own Title,
// something Badge could not name by itself. The "comment" key is allowed in an object and must
// hold a text.
constexpr const char* kCard = R"({"comment":"A card: a badge under a title.","name":"Card",
  "components":[{"type":"CoreProbe","fields":{"id":"card","x":5}}],
  "children":[{"name":"Title","components":[{"type":"CoreProbe","fields":{"id":"title"}}]},
    {"prefab":"Badge","overrides":{"./Label":{"CoreProbe":{"x":2,"target":"^/Title"}}}}]})";

// Follows one value through three layers. The label's x is 1 in Badge, 2 through Card and 3
// through the scene, while the Plain card stops at 2. "fields" reaches the root of an instance and
// "overrides" the objects below it.
TEST_F(CoreSceneData, OverridesReachObjectsInsideAnInstanceByPath) {
    assets.Prefab("Badge", kBadge);
    assets.Prefab("Card", kCard);
    assets.Scene("S", R"({"objects":[
        {"prefab":"Card","name":"Plain"},
        {"name":"Shelf","children":[
          {"prefab":"Card","name":"Third","fields":{"CoreProbe":{"x":9}},"overrides":{
            "./Title":{"CoreProbe":{"id":"Course 3","target":"^"}},
            "./Badge":{"CoreProbe":{"x":4,"list":["./Label","^/Third/Title"]}},
            "./Badge/Label":{"CoreProbe":{"x":3,"list":["Plain/Title","."]}}}}]}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    e.CreateScene("Boot");
    e.LoadScene("S");
    e.Tick(1.0 / 60);
    ASSERT_EQ(e.activeScene()->name, "S");

    // The use without overrides keeps the prefabs' own values, the inner prefab's override
    // included; the one with them changes only what they name.
    EXPECT_EQ(ProbeAt(e, "Plain")->x, 5);
    EXPECT_EQ(ProbeAt(e, "Plain/Title")->id, "title");
    EXPECT_EQ(ProbeAt(e, "Plain/Badge/Label")->x, 2);
    EXPECT_EQ(ProbeAt(e, "Shelf/Third")->x, 9);
    EXPECT_EQ(ProbeAt(e, "Shelf/Third/Title")->id, "Course 3");
    EXPECT_EQ(ProbeAt(e, "Shelf/Third/Badge")->x, 4);
    CoreProbe* label = ProbeAt(e, "Shelf/Third/Badge/Label");
    EXPECT_EQ(label->x, 3);  // the outermost use has the last word
    // The layers are all settled before Awake, so the label wakes once with 3 and does not see 1
    // or 2.
    EXPECT_EQ(label->xAtAwake, 3);

    // In an override "./" starts at the object overridden and "^" means what it means in the
    // file that holds the override: the card's root in Card, the scene root above in S.
    EXPECT_EQ(ProbeAt(e, "Plain/Badge/Label")->target.get(), e.Find("Plain/Title"));
    // The scene's override of this label names only x and list, so the target from Card stays. It
    // still resolves from the root of this card, giving the Title of Third and not that of Plain.
    EXPECT_EQ(label->target.get(), e.Find("Shelf/Third/Title")) << "kept from Card's override";
    // The override is written in the scene, so "^" is the topmost object above Title there, which
    // is Shelf. Written in Card, the same "^" would have meant the card.
    EXPECT_EQ(ProbeAt(e, "Shelf/Third/Title")->target.get(), e.Find("Shelf"));
    const auto& badgeList = ProbeAt(e, "Shelf/Third/Badge")->list;
    ASSERT_EQ(badgeList.size(), 2u);
    EXPECT_EQ(badgeList[0].get(), e.Find("Shelf/Third/Badge/Label"));
    EXPECT_EQ(badgeList[1].get(), e.Find("Shelf/Third/Title"));
    ASSERT_EQ(label->list.size(), 2u);
    // A path without "./" or "^" starts at the scene's roots, so an override can point from one
    // instance into another.
    EXPECT_EQ(label->list[0].get(), e.Find("Plain/Title"));
    // A lone "." is the object that is being overridden, here the label itself.
    EXPECT_EQ(label->list[1].get(), &label->gameObject());

    // So each prefab, overrides of the prefabs it holds included, loads on its own.
    std::string m;
    // This works because Card's "^/Title" needs nothing outside Card. A prefab whose "^" depended
    // on the scene around it could not be checked alone.
    EXPECT_TRUE(e.loader().ValidateAll(m)) << m;
}

TEST_F(CoreSceneData, ABadOverrideNamesTheFileAndThePlace) {
    assets.Prefab("Badge", kBadge);
    assets.Prefab("Card", kCard);
    // Overrides pick a component by its type, so an object with two of the same type gives no
    // single answer. The loader must refuse instead of choosing one.
    assets.Prefab("Twice", R"({"name":"T","children":[{"name":"Label","components":[
        {"type":"CoreProbe"},{"type":"CoreProbe"}]}]})");
    struct Case {
        const char* label;
        std::string object;  // the scene's one object
        // Places are JSON Pointers, in which a slash inside a key is written "~1". The key
        // "./Badge/Nope" therefore appears as ".~1Badge~1Nope", and a plain slash still separates
        // one key from the next. Several rows have an empty override, which shows that the path is
        // checked even when it would change nothing.
        std::string where, what;
    } cases[] = {
        {"missing child", R"({"prefab":"Card","overrides":{"./Badge/Nope":{"CoreProbe":{"x":1}}}})",
         "/objects/0/overrides/.~1Badge~1Nope",
         "prefab \"Card\" has no object at \"./Badge/Nope\""},
        {"missing component", R"({"prefab":"Card","overrides":{"./Title":{"Button":{}}}})",
         "/objects/0/overrides/.~1Title/Button", "\"./Title\" has no Button component"},
        {"missing field", R"({"prefab":"Card","overrides":{"./Title":{"CoreProbe":{"zz":1}}}})",
         "/objects/0/overrides/.~1Title/CoreProbe/zz", "CoreProbe has no field \"zz\""},
        {"wrong kind", R"({"prefab":"Card","overrides":{"./Badge/Label":{"CoreProbe":{"x":"a"}}}})",
         "/objects/0/overrides/.~1Badge~1Label/CoreProbe/x", "expected an integer, found \"a\""},
        {"dangling reference",
         R"({"prefab":"Card","overrides":{"./Title":{"CoreProbe":{"target":"./Nope"}}}})",
         "/objects/0/overrides/.~1Title/CoreProbe/target", "no object at path \"./Nope\""},
        {"not a path from the root", R"({"prefab":"Card","overrides":{"Title":{}}})",
         "/objects/0/overrides/Title", "expected a path from the prefab's root"},
        {"the root itself", R"({"prefab":"Card","overrides":{".":{}}})", "/objects/0/overrides/.",
         "the root's own fields go in \"fields\""},
        {"an empty step", R"({"prefab":"Card","overrides":{"./Badge//Label":{}}})",
         "/objects/0/overrides/.~1Badge~1~1Label", "expected a path"},
        {"not an object", R"({"prefab":"Card","overrides":["./Title"]})", "/objects/0/overrides",
         "expected {\"./Child\""},
        {"fields not an object", R"({"prefab":"Card","overrides":{"./Title":{"CoreProbe":3}}})",
         "/objects/0/overrides/.~1Title/CoreProbe", "expected {\"field\": value}"},
        {"two of the type", R"({"prefab":"Twice","overrides":{"./Label":{"CoreProbe":{"x":1}}}})",
         "/objects/0/overrides/.~1Label/CoreProbe", "\"./Label\" has 2 CoreProbe components"},
        {"not an instance", R"({"name":"A","overrides":{"./B":{}}})", "/objects/0/overrides",
         "\"overrides\" overrides need a \"prefab\""},
    };
    for (const Case& c : cases) {
        fs::path file = assets.Scene("Bad", R"({"objects":[)" + c.object + "]}");
        Engine fresh(sc::test::TestRegistry(), {.assets = assets.dir()});
        std::string m = BuildError(fresh, "Bad");
        // Stricter than the search used for bad files in general: the message has to begin with
        // the file and the place, in that order, before the reason.
        EXPECT_EQ(m.rfind(file.string() + ": at " + c.where + ": ", 0), 0u) << c.label << ": " << m;
        EXPECT_NE(m.find(c.what), std::string::npos) << c.label << ": " << m;
    }

    // An override written in a prefab is reported against that prefab's file, as is a comment
    // that is not a text.
    fs::path outer = assets.Prefab("Outer", R"({"name":"O","children":[
        {"prefab":"Card","overrides":{"./Badge/Gone":{}}}]})");
    fs::path noted = assets.Prefab("Noted", R"({"comment":3,"name":"N"})");
    assets.Scene("S", R"({"objects":[{"prefab":"Outer"}]})");
    assets.Scene("S2", R"({"objects":[{"prefab":"Noted"}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    std::string m = BuildError(e, "S");
    // The override stands in Outer's first child, so the place starts at /children/0 in Outer.
    // Neither the scene nor Card, which lacks the object, is blamed.
    EXPECT_EQ(m.rfind(outer.string() + ": at /children/0/overrides/.~1Badge~1Gone: ", 0), 0u) << m;
    m = BuildError(e, "S2");
    EXPECT_EQ(m.rfind(noted.string() + ": at /comment: expected a text", 0), 0u) << m;
}

// While New is being built, the old scene and its Menu still exist, so a lookup across everything
// would find it. The reference would then be left pointing at an object removed moments later, so
// the load has to fail instead.
TEST_F(CoreSceneData, ReferencesOfANewSceneDoNotReachIntoTheSceneItReplaces) {
    assets.Scene("Old", R"({"objects":[{"name":"Menu"}]})");
    assets.Scene(
        "New",
        R"({"objects":[{"name":"A","components":[{"type":"CoreProbe","fields":{"target":"Menu"}}]}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    e.CreateScene("Boot");
    // Kept is made in Boot and marked before the first load, since that load replaces Boot and
    // would take an unmarked object with it.
    GameObject& kept = e.activeScene()->CreateRoot("Kept");
    e.DontDestroyOnLoad(kept);
    e.LoadScene("Old");
    e.Tick(1.0 / 60);
    e.LoadScene("New");
    e.Tick(1.0 / 60);
    // The refused load changes nothing for the player: Old stays active, and the reason goes to
    // the log.
    EXPECT_EQ(e.activeScene()->name, "Old");
    EXPECT_TRUE(Log::Contains("no object at path \"Menu\""))
        << "the reference bound to an object about to go";

    // Objects that survive loads may be referenced.
    assets.Scene(
        "New2",
        R"({"objects":[{"name":"A","components":[{"type":"CoreProbe","fields":{"target":"Kept"}}]}]})");
    e.LoadScene("New2");
    e.Tick(1.0 / 60);
    ASSERT_EQ(e.activeScene()->name, "New2");
    // The address is the one taken in Boot, so the reference is bound to the surviving object
    // itself and not to a copy made by a load.
    EXPECT_EQ(ProbeAt(e, "A")->target.get(), &kept);
}

// A binding names an object, a component type on it and an operation. The same binding is listed
// twice on purpose, to show that entries are not merged.
TEST_F(CoreSceneData, ButtonBindingsCallOperationsByName) {
    assets.Scene("S", R"({"objects":[{"name":"A","components":[{"type":"CoreProbe"},
        {"type":"Button","fields":{"onClick":[{"target":"A","component":"CoreProbe","op":"Ping"},
                                              {"target":"A","component":"CoreProbe","op":"Ping"}]}}]}]})");
    Engine e(sc::test::TestRegistry(), {.assets = assets.dir()});
    e.CreateScene("Boot");
    e.LoadScene("S");
    e.Tick(1.0 / 60);
    GameObject* a = e.Find("A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->GetComponent<Button>()->Press());
    // One press runs both entries, hence 2 pings.
    EXPECT_EQ(a->GetComponent<CoreProbe>()->pings, 2);
    // A button that is not interactable reports false from Press and calls none of its bindings,
    // so the count stays at 2.
    a->GetComponent<Button>()->interactable = false;
    EXPECT_FALSE(a->GetComponent<Button>()->Press());
    EXPECT_EQ(a->GetComponent<CoreProbe>()->pings, 2);
}

}  // namespace
}  // namespace sc::coretest
