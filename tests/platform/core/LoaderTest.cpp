/*
 * Loads scenes, templates and build lists and checks both the objects they produce and the
 * messages they give when broken. Holder has reflected fields of many kinds, so a few lines of
 * JSON can aim at a single reader. The fixture builds its engine on the test data folder; ErrorsOf
 * feeds it text that must fail and returns the messages. These carry the file name, a JSON pointer
 * to the offending value and the problem. The last test follows scene loads through frames, since
 * a requested load does not complete in the call itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Reflector.h"
#include "support/EngineTest.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

// The count, scale, label, on and kind fields start at values other than those in the field test's
// scene, so a field the loader skipped would show.
class Holder : public Component {
    PG_COMPONENT(Holder)
public:
    enum class Kind { Small, Large };
    PG_ENUM_NAMES(Kind, Kind::Small, Kind::Large)
    static void Reflect(Reflector<Holder>& r) {
        r.Field("count", &Holder::count);
        r.Field("scale", &Holder::scale);
        r.Field("label", &Holder::label);
        r.Field("on", &Holder::on);
        r.Field("kind", &Holder::kind);
        r.Field("offset", &Holder::offset);
        r.Field("turn", &Holder::turn);
        r.Field("tint", &Holder::tint);
        r.Field("hand", &Holder::hand);
        r.Field("spawn", &Holder::spawn);
        r.Field("curve", &Holder::curve);
        r.Field("ramp", &Holder::ramp);
        r.Field("mask", &Holder::mask);
        r.Field("numbers", &Holder::numbers);
        r.Field("onDone", &Holder::onDone);
        // Done takes no argument and SetCount takes an integer. An event entry for SetCount
        // without an "arg" is therefore an error, which one of the broken files relies on.
        r.Method("Done", &Holder::Done);
        r.Method("SetCount", &Holder::SetCount);
    }
    int count = 0;
    float scale = 1;
    std::string label;
    bool on = false;
    Kind kind = Kind::Small;
    Vec3 offset{0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    Ref<Transform> hand;
    TemplateRef spawn;
    AnimationCurve curve;
    Gradient ramp;
    LayerMask mask;
    std::vector<int> numbers;
    EventList onDone;
    void Done() {}
    void SetCount(int n) { count = n; }
};

class Loader : public test::EngineTest {
protected:
    // Does not call the base SetUp but makes the engine itself, as the assets root has to be the
    // test data folder: template and build list paths below are relative to it.
    void SetUp() override {
        RegisterType<Holder>();
        EngineDesc desc;
        desc.assetsRoot = std::string(pg::test::TestDataPath()) + "/assets";
        engine = std::make_unique<Engine>(desc);
    }
    // Returns a copy of the messages, so a later load cannot change what a test is still looking
    // at. A load that wrongly succeeds is reported here, and the caller still gets its list.
    std::vector<std::string> ErrorsOf(const std::string& json) {
        EXPECT_EQ(engine->scenes().LoadSceneText("broken.json", json), nullptr);
        return engine->scenes().lastErrors();
    }
};

TEST_F(Loader, ReadsEveryFieldKind) {
    // Reference 2 and event target 1 are plain ids. Object 2 is declared after its first use, so
    // references cannot be settled until the whole file is read.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "A", "tag": "Player", "layer": "Player", "rotation": [0, 90, 0],
       "components": [{"type": "Holder", "fields": {
         "count": 3, "scale": 0.5, "label": "关卡 7", "on": true, "kind": "Large",
         "offset": [1, 2, 3], "turn": [0, 0, 45], "tint": "#ff800080", "hand": {"ref": 2},
         "spawn": {"template": "templates/arm.json"},
         "curve": [[0, 0], [1, 10]], "ramp": {"colorKeys": [[0, [0, 0, 0]], [1, [1, 1, 1]]]},
         "mask": ["Player", "Default"], "numbers": [4, 5],
         "onDone": [{"target": 1, "method": "SetCount", "arg": 9}]}}]},
      {"id": 2, "name": "B", "parent": 1}
    ]})"));
    auto* h = engine->FindObjectOfType<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->gameObject()->tag(), "Player");
    EXPECT_EQ(h->gameObject()->layer(), Layers::NameToLayer("Player"));
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->label, "关卡 7");
    EXPECT_EQ(h->kind, Holder::Kind::Large);
    EXPECT_EQ(h->offset, Vec3(1, 2, 3));
    EXPECT_NEAR(math::ToEuler(h->turn).z, 45.0f, 1e-3);
    // The colour text "#ff800080" is red ff, green 80, blue 00 and alpha 80; hexadecimal 80 is 128
    // of 255.
    EXPECT_NEAR(h->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->hand->name(), "B");
    ASSERT_TRUE(h->spawn);
    EXPECT_EQ(h->spawn.get()->name(), "Arm");
    // The keys are (0, 0) and (1, 10) with a straight line between them, so 0.25 gives 2.5.
    // Outside the keys the nearest end value holds: 0 before the first and 10 after the last.
    EXPECT_FLOAT_EQ(h->curve.Evaluate(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(h->curve.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(h->curve.Evaluate(9.0f), 10.0f);
    // Halfway between a black and a white key.
    EXPECT_NEAR(h->ramp.Evaluate(0.5f).r, 0.5f, 1e-6);
    EXPECT_TRUE(h->mask.Contains(Layers::NameToLayer("Player")));
    EXPECT_FALSE(h->mask.Contains(Layers::NameToLayer("UI")));
    EXPECT_EQ(h->numbers, (std::vector<int>{4, 5}));
    // The entry carries its own argument 9, which replaces the 3 read from the "count" field.
    h->onDone.Invoke();
    EXPECT_EQ(h->count, 9);
    EXPECT_NEAR(h->transform()->eulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(engine->FindObjectsOfType<Holder>().size(), 1u)
        << "the template prototype is not in the scene";
}

TEST_F(Loader, EveryBrokenFileNamesFilePointerAndProblem) {
    struct Case {
        const char* json;
        const char* expected;  // a substring of the first error
    };
    // Array positions in a pointer count from 0, so /fields/numbers/1 is the second number. Text
    // that cannot be parsed is reported where reading stopped: [1, 2, tru] as the second object
    // gives /objects/1/2. The number cases fail at different stages: 1e400 is too large even for a
    // double and is refused while parsing, whereas 1e39 fits a double but not a float, whose limit
    // is about 3.4e38, and is refused by the field. 18446744073709551615 is 2^64 - 1, far beyond
    // an int.
    const Case cases[] = {
        {R"({"objects": [{"id": 1, "components": [{"type": "Nope"}]}]})",
         "broken.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]})",
         "broken.json: /objects/0/components/0/fields/cuont: unknown field of Holder"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"kind": "Huge"}}]}]})",
         "/objects/0/components/0/fields/kind: unknown value \"Huge\", expected one of Small, "
         "Large"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"hand": {"ref": 7}}}]}]})",
         "/objects/0/components/0/fields/hand: unknown reference 7"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"onDone": [{"target": 1, "method": "Explode"}]}}]}]})",
         "/objects/0/components/0/fields/onDone/0/method: no method \"Explode\""},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"onDone": [{"target": 1, "method": "SetCount"}]}}]}]})",
         "/fields/onDone/0/method: method \"SetCount\" takes an integer"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"count": "three"}}]}]})",
         "/objects/0/components/0/fields/count: expected an integer, got a string"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"offset": [1, 2]}}]}]})",
         "/fields/offset: expected [x, y, z], got an array of 2"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"tint": "#12"}}]}]})",
         "/fields/tint: expected a colour"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"numbers": [1, 2.5]}}]}]})",
         "/fields/numbers/1: expected an integer, got a number"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"spawn": {"template": "templates/missing.json"}}}]}]})",
         "/fields/spawn/template: template \"templates/missing.json\" does not load"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"spawn": {"template": "../../etc/passwd"}}}]}]})",
         "/fields/spawn/template: template \"../../etc/passwd\" does not load"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"spawn": {"template": "templates/loop_a.json"}}}]}]})",
         "template \"templates/loop_a.json\" does not load"},
        {R"({"objects": [{"id": 1, "template": "templates/two_roots.json"}]})",
         "/objects/0/template: template \"templates/two_roots.json\" does not load"},
        {R"({"objects": [{"id": 1, "layer": "Lava"}]})",
         "/objects/0/layer: unknown layer \"Lava\""},
        {R"({"objects": [{"id": 1, "tag": "Plyer"}]})", "/objects/0/tag: unknown tag \"Plyer\""},
        {R"({"objects": [{"id": 1}, {"id": 1}]})", "/objects/1/id: duplicate id 1"},
        {R"({"objects": [{"id": 1, "parent": 2}, {"id": 2, "parent": 1}]})",
         "lies inside this object"},
        {R"({"objects": [{"id": 1, "colour": "red"}]})", "/objects/0/colour: unknown key"},
        {R"({"objects": [{"id": 1, "template": "templates/arm.json", "overrides": {"nobody": {}}}]})",
         "/objects/0/overrides/nobody: the template has no id nobody"},
        {R"({"things": []})", "broken.json: /things: unknown key"},
        {R"({"objects": [)", "broken.json: /objects/0: parse error"},
        // Numbers the loader cannot hold, and keys given twice.
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"scale": 1e400}}]}]})",
         "broken.json: /objects/0/components/0/fields/scale: number overflow"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"scale": 1e39}}]}]})",
         "/fields/scale: expected a finite number within float range"},
        {R"({"objects": [{"id": 1, "position": [-1e39, 0, 0]}]})",
         "broken.json: /objects/0/position/0: expected a finite number within float range"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"count": 18446744073709551615}}]}]})",
         "/fields/count: integer out of range"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"curve": [[0, 0], [1, 1e300]]}}]}]})",
         "/fields/curve/1/1: expected a finite number within float range"},
        {R"({"objects": [{"id": 1, "name": "A", "name": "B"}]})",
         "broken.json: /objects/0/name: duplicate key \"name\""},
        {R"({"objects": [{"id": 1}, [1, 2, tru]]})", "broken.json: /objects/1/2: parse error"},
    };
    // All cases run on the same engine, so a failed load must also leave it fit for the next one.
    for (const Case& c : cases) {
        auto errors = ErrorsOf(c.json);
        // Without a message there is nothing to compare, so the test stops here and prints the
        // JSON at fault.
        ASSERT_FALSE(errors.empty()) << c.json;
        std::string all;
        for (const auto& e : errors)
            all += e + "\n";
        // The messages are joined before the search, so one load may report several problems.
        // Expected texts that begin at a later part of the pointer match as well.
        EXPECT_NE(all.find(c.expected), std::string::npos) << "for " << c.json << "\ngot:\n" << all;
    }
    // The argument true counts inactive objects too, so a half-built object that was merely
    // switched off would be noticed.
    EXPECT_TRUE(engine->FindObjectsOfType<Holder>(true).empty())
        << "nothing of a broken file stays";
}

TEST_F(Loader, AnErrorQuotesAnExcerptOfAHugeValue) {
    // 1 << 20 is 1,048,576 characters. The raw strings are split right after the #, so the whole
    // run becomes part of one JSON string.
    std::string huge(1 << 20, 'x');
    auto errors = ErrorsOf(
        R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"tint": "#)" + huge +
        R"("}}]}]})");
    // One bad value gives one message, however long the value is.
    ASSERT_EQ(errors.size(), 1u);
    // The limit has to hold the file name, the pointer and the excerpt together. A message that
    // quoted the value in full would be over a million characters.
    EXPECT_LT(errors[0].size(), 400u) << "a megabyte value is quoted by an excerpt";
    EXPECT_NE(errors[0].find("/fields/tint: expected a colour"), std::string::npos) << errors[0];
}

TEST_F(Loader, BuildListRefusesUnknownKeysAndMissingScenesAtItsOwnPointer) {
    struct Case {
        const char* file;
        const char* expected;
    };
    // Both files are read from the assets root, and the pointer is relative to the build list
    // itself: /scenes/1 is its second entry.
    const Case cases[] = {
        {"buildlists/unknown_key.json", "buildlists/unknown_key.json: /scens: unknown key"},
        {"buildlists/misspelt.json",
         "buildlists/misspelt.json: /scenes/1: no scene file \"scenes/secnod.json\""},
    };
    for (const Case& c : cases) {
        // A refused build list gives false, and its messages are found in the same place as those
        // of a scene.
        EXPECT_FALSE(engine->scenes().LoadBuildList(c.file)) << c.file;
        std::string all;
        for (const auto& e : engine->scenes().lastErrors())
            all += e + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
}

TEST_F(Loader, TemplateErrorsCarryTheTemplatesOwnFileAndPointer) {
    // The scene text itself is well formed; the mistake sits in the template it uses. The message
    // therefore has to start with the template's path and not with broken.json, or a reader would
    // search the wrong file.
    auto errors = ErrorsOf(R"({"objects": [{"id": 1, "template": "templates/bad_field.json"}]})");
    std::string all;
    for (const auto& e : errors)
        all += e + "\n";
    EXPECT_NE(
        all.find("templates/bad_field.json: /objects/0/components/0/fields/cuont: unknown field"),
        std::string::npos)
        << all;
}

// A broken template is read once however often it is used, as a big one re-read at each use
// makes the load crawl. Each use still says it does not load.
TEST_F(Loader, ABrokenTemplateUsedManyTimesIsReadOnce) {
    std::string json = R"({"objects": [)";
    for (int i = 1; i <= 40; ++i) {
        // Each entry ends in a comma, which JSON allows only because the object with id 100 always
        // follows.
        json += R"({"id": )" + std::to_string(i) + R"(, "template": "templates/bad_field.json"}, )";
    }
    json += R"({"id": 100, "components": [)";
    // Uses the same template in the other possible way, through a TemplateRef field, so both ways
    // have to share the remembered failure.
    for (int i = 0; i < 40; ++i) {
        // The separator goes in front of every entry but the first, as nothing follows the last
        // one here.
        json +=
            std::string(i ? ", " : "") +
            R"({"type": "Holder", "fields": {"spawn": {"template": "templates/bad_field.json"}}})";
    }
    // Closes the component list, the object with id 100, the object list and the file, in that
    // order.
    json += "]}]}";
    // Counts the messages that contain the text, not the occurrences within a message.
    auto count = [](const std::vector<std::string>& errors, const std::string& text) {
        return std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(text) != std::string::npos;
        });
    };
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        auto errors = ErrorsOf(json);
        // The count stays at 1 after the second load too, so the failure is remembered from one
        // load to the next and not just within a single file.
        EXPECT_EQ(engine->templates().reads(), 1);
        // 40 objects and 40 spawn fields, each with a message at its own pointer.
        EXPECT_EQ(count(errors, "template \"templates/bad_field.json\" does not load"), 80);
        // The template's own mistakes come out when it is read. The second load reads nothing, so
        // it has only the 80 messages about its use.
        EXPECT_EQ(count(errors, "fields/cuont: unknown field"), load == 0 ? 1 : 0)
            << "its own errors once, where it was first used";
    }
}

TEST_F(Loader, NestingIsCappedSoAHostileFileCannotExhaustTheStack) {
    std::string deep =
        R"({"objects": [{"id": 1, "components": [{"type": "Holder", "fields": {"numbers": )";
    // The brackets are never closed, so the text is also malformed. The depth limit has to strike
    // on the way down, long before the end, or a reader that calls itself for each level would run
    // out of stack.
    for (int i = 0; i < 100000; ++i)
        deep += "[";
    auto errors = ErrorsOf(deep);
    ASSERT_FALSE(errors.empty());
    // It has to be the first message, which shows that reading stopped at the limit and did not go
    // on to the missing brackets.
    EXPECT_NE(errors[0].find("nesting deeper than 64 levels"), std::string::npos) << errors[0];
}

TEST_F(Loader, BuildListScenesByIndexOrNameSingleOrAdditiveInALaterFrame) {
    // Fills the list that the loads below draw on: LoadScene(0) and LoadScene("second") name
    // entries of it by position or by name.
    ASSERT_TRUE(engine->scenes().LoadBuildList());
    int loaded = 0;
    // Counts finished loads of either mode. The lambda refers to a local, which lives until the
    // end of this test.
    engine->scenes().AddSceneLoadedListener([&](Scene*, LoadSceneMode) { ++loaded; });
    engine->scenes().LoadScene(0);
    // The call only files a request. Code that needs the new objects has to wait for a frame to
    // pass.
    EXPECT_EQ(GameObject::Find("First"), nullptr) << "a load completes in a later frame";
    RunFrames(1);
    ASSERT_NE(GameObject::Find("First"), nullptr);
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "first");

    GameObject* keeper = GameObject::Create("Keeper");
    // Exempts the object from the single load further down, which would otherwise remove it along
    // with the rest.
    Object::DontDestroyOnLoad(keeper);
    engine->scenes().LoadScene("second", LoadSceneMode::Additive);
    RunFrames(1);
    EXPECT_NE(GameObject::Find("First"), nullptr);
    EXPECT_NE(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "first")
        << "additive keeps the active scene";

    // The template instance with its overrides.
    GameObject* arm = GameObject::Find("Left Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetComponent<Holder>()->count, 7);
    EXPECT_EQ(arm->GetComponent<Holder>()->hand->name(), "Left Hand");
    EXPECT_EQ(arm->transform()->position(), Vec3(5, 0, 0));

    // Index 1 is the scene that was loaded by name before. Its earlier copy goes as well, and a
    // new one takes its place.
    engine->scenes().LoadScene(1);  // single: everything else goes
    RunFrames(1);
    EXPECT_EQ(GameObject::Find("First"), nullptr);
    EXPECT_NE(GameObject::Find("Second"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr) << "kept across loads";
    // One load of the first scene and two of the second, the additive one and the single one.
    EXPECT_EQ(loaded, 3);

    engine->scenes().ReloadActiveScene();
    RunFrames(1);
    // A count of 1 shows that the reload removed the old objects before or while bringing in the
    // new ones; otherwise there would be two Holders.
    EXPECT_EQ(engine->FindObjectsOfType<Holder>().size(), 1u);
    // A reload tells the listeners just as an ordinary load does.
    EXPECT_EQ(loaded, 4);
}

}  // namespace
}  // namespace pg
