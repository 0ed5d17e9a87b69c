/*
 * Puts menu components on bare objects, runs frames and checks which objects are active or what a
 * label shows. The input comes from static flags, the current platform, stored settings or a
 * scripted publisher, and has to be in place before the frame in which a component first acts.
 * Most tests therefore add the component, fill in its fields and only then call RunFrames. Table
 * tests run their cases in one engine, so a case has to reset or destroy whatever could disturb
 * the next.
 */
#include <gtest/gtest.h>

#include "flow/GameController.h"
#include "platform/core/Application.h"
#include "platform/publisher/ScriptedPublisherServices.h"
#include "platform/publisher/Tessaly.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"
#include "ui/CanvasManager.h"
#include "ui/HideBasedOnOS.h"
#include "ui/PrivacyButtonHider.h"
#include "ui/ReplaceButtonBasedOnStoredSetting.h"
#include "ui/StoredSettingText.h"
#include "ui/ToggleButton.h"

namespace pg::test {

namespace {

class MenuWidgetsTest : public EngineTest {
protected:
    // These are static and outlive the engine, so a value left by one test would change the next.
    void TearDown() override {
        GameController::allowVibration = false;
        GameController::isIphoneXOrHigher = false;
        Application::SetPlatform(RuntimePlatform::Android);
        EngineTest::TearDown();
    }
    // Replacements are made inactive, so that finding one active shows that the component switched
    // it on.
    GameObject* Make(const std::string& name, bool active = true) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(active);
        return go;
    }
};

// In the last case the replacement exists but is not assigned: the switch still hides, and nothing
// takes its place.
TEST_F(MenuWidgetsTest, TheHapticsSwitchGivesWayWhereTheDeviceMayNotVibrate) {
    struct Case {
        bool allowed, withReplacement, switchShown, replacementShown;
    } cases[] = {
        {true, true, true, false},
        {false, true, false, true},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "allowed " << c.allowed << " replacement " << c.withReplacement);
        GameController::allowVibration = c.allowed;
        GameObject* vibrate = Make("Vibrate");
        GameObject* replacement = Make("No Vibrate", false);
        auto* cm = Make("Canvas")->AddComponent<CanvasManager>();
        cm->vibrateButton = vibrate;
        if (c.withReplacement) cm->vibrateButtonReplacement = replacement;
        RunFrames(1);
        EXPECT_EQ(vibrate->activeSelf(), c.switchShown);
        EXPECT_EQ(replacement->activeSelf(), c.replacementShown);
    }
}

// One element goes through three stages: an item that asks for nothing, a notch-only item on a
// plain screen, then the same item on a notched one. The starting anchors of 0.2 and 0.8 differ
// from those of the item, so a change too early would be seen.
TEST_F(MenuWidgetsTest, TheNotchedLayoutChangesOnlyWhatItsItemsAskFor) {
    auto* canvas = Make("Canvas");
    auto* rt = Make("Element")->AddComponent<RectTransform>();
    rt->transform()->SetParent(canvas->transform());
    rt->anchorMin = Vec2(0.2f);
    rt->anchorMax = Vec2(0.8f);
    rt->anchoredPosition = Vec2(5.0f, 6.0f);
    auto* cm = canvas->AddComponent<CanvasManager>();

    CanvasManager::MenuItem untouched;
    // This item applies on every screen, but none of its change flags is set, so the layout must
    // leave the element as it was.
    untouched.iphoneXOnly = false;
    untouched.transform = rt;
    cm->menuItems = {untouched};
    cm->ApplyLayout(false);
    EXPECT_EQ(rt->anchorMin, Vec2(0.2f));
    EXPECT_EQ(rt->anchoredPosition, Vec2(5.0f, 6.0f));
    EXPECT_EQ(rt->transform()->localScale(), Vec3(1.0f));

    CanvasManager::MenuItem notchOnly;
    // iphoneXOnly is left at its default, which makes this a notch-only item.
    notchOnly.transform = rt;
    notchOnly.changeAnchor = notchOnly.changePosition = notchOnly.changeScale = true;
    notchOnly.anchorMin = Vec2(0.0f, 1.0f);
    notchOnly.anchorMax = Vec2(1.0f, 1.0f);
    notchOnly.position = Vec2(0.0f, -120.0f);
    notchOnly.scale = 0.8f;
    CanvasManager::MenuItem empty;  // no element: skipped
    empty.iphoneXOnly = false;
    empty.changeScale = true;
    cm->menuItems = {notchOnly, empty};
    cm->ApplyLayout(false);
    EXPECT_EQ(rt->anchorMin, Vec2(0.2f)) << "a notch-only item waits for a notched screen";

    // The first frame applies the layout only when the device reports a notch.
    GameController::isIphoneXOrHigher = true;
    // No frame has run yet in this test, so the manager's first one is still to come and sees the
    // flag just set. A RunFrames call further up would use it up.
    RunFrames(1);
    EXPECT_EQ(rt->anchorMin, Vec2(0.0f, 1.0f));
    EXPECT_EQ(rt->anchorMax, Vec2(1.0f, 1.0f));
    EXPECT_EQ(rt->anchoredPosition, Vec2(0.0f, -120.0f));
    EXPECT_EQ(rt->transform()->localScale(), Vec3(0.8f));
}

TEST_F(MenuWidgetsTest, DestroyCanvasRemovesItsObject) {
    auto* cm = Make("Canvas")->AddComponent<CanvasManager>();
    // The Ref turns false once the object is gone, where a plain pointer would dangle. Destruction
    // is checked only after a frame has run.
    Ref<GameObject> canvas = cm->gameObject();
    cm->DestroyCanvas();
    RunFrames(1);
    EXPECT_FALSE(canvas);
}

// Any non-zero number is on: a 2 (an older build's, a restored backup's) reads as a 1.
TEST_F(MenuWidgetsTest, AToggleButtonIsOnOnlyForAStoredNonZero) {
    // The setting key is the name of the object itself; no field of the button carries it.
    struct Case {
        const char* name;
        int stored;  // -1: never written
        bool on;
    } cases[] = {
        {"Sound", 1, true}, {"Sound", 2, true}, {"Vibrate", 0, false}, {"Vibrate", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " = " << c.stored);
        // Clears the 0 stored by the case before, so that -1 really tests a key that is absent.
        engine->settings().DeleteAll();
        if (c.stored >= 0) engine->settings().SetInt(c.name, c.stored);
        GameObject* onImage = Make("On");
        GameObject* offImage = Make("Off");
        auto* tb = Make(c.name)->AddComponent<ToggleButton>();
        tb->onImage = onImage;
        tb->offImage = offImage;
        RunFrames(1);
        EXPECT_EQ(tb->active, c.on);
        EXPECT_EQ(onImage->activeSelf(), c.on);
        EXPECT_EQ(offImage->activeSelf(), !c.on);

        // Only the pictures change over. A stored 2 is still 2 afterwards, and a key never written
        // still reads as 0.
        tb->Toggle();
        EXPECT_EQ(onImage->activeSelf(), !c.on);
        EXPECT_EQ(offImage->activeSelf(), c.on);
        EXPECT_EQ(engine->settings().GetInt(c.name), c.stored < 0 ? 0 : c.stored)
            << "the switch leaves the stored value to the click list beside it";
        Object::Destroy(tb->gameObject());
    }
}

// An absent number is shown as 0 and an absent string as empty text, both replacing the authored
// label. The huge string, 1 << 20 or 1,048,576 characters, is not shown and the authored text
// stays.
TEST_F(MenuWidgetsTest, StoredSettingTextWritesOnceAndLeaves) {
    using Type = StoredSettingText::StoredSettingType;
    engine->settings().SetInt("Coins", 42);
    engine->settings().SetFloat("Speed", 2.5f);
    engine->settings().SetString("Name", "小明");
    engine->settings().SetString("Huge", std::string(1 << 20, 'x'));
    struct Case {
        const char* key;
        Type type;
        const char* shown;
    } cases[] = {{"Coins", Type::Int, "42"},        {"Speed", Type::Float, "2.5"},
                 {"Name", Type::String, "小明"},    {"Absent", Type::Int, "0"},
                 {"Absent", Type::Float, "0"},      {"Absent", Type::String, ""},
                 {"Huge", Type::String, "authored"}};
    // Kept in the order of cases, as the loop at the end pairs the two by index.
    std::vector<Text*> labels;
    for (const Case& c : cases) {
        GameObject* go = Make(c.key);
        Text* label = go->AddComponent<Text>();
        label->text = "authored";
        auto* sst = go->AddComponent<StoredSettingText>();
        sst->settingKey = c.key;
        sst->type = c.type;
        sst->text = label;
        labels.push_back(label);
    }
    RunFrames(1);
    // The values change after the first frame, yet the labels must still read 2.5 and 42 two
    // frames later: the text is written once and does not follow the setting.
    engine->settings().SetFloat("Speed", 9.0f);
    engine->settings().SetInt("Coins", 1);
    RunFrames(2);
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(cases[i].key);
        EXPECT_EQ(labels[i]->text, cases[i].shown);
        EXPECT_FALSE(labels[i]->GetComponent<StoredSettingText>()) << "it removes itself";
    }
}

// The float nearest to 0.1 is really 0.10000000149, but "0.1" already reads back as the same
// float. 1234567 needs all seven digits; the usual six would give 1.23457e+06.
TEST_F(MenuWidgetsTest, FloatTextIsTheShortestThatReadsBack) {
    EXPECT_EQ(StoredSettingText::FloatText(2.5f), "2.5");
    EXPECT_EQ(StoredSettingText::FloatText(0.1f), "0.1");
    EXPECT_EQ(StoredSettingText::FloatText(-3.0f), "-3");
    EXPECT_EQ(StoredSettingText::FloatText(1234567.0f), "1234567");
}

// The object comes from a scene so that its fields are set as it is created; with AddComponent
// they could only be filled in afterwards. Hiding must show before any frame has run, while an
// object to be destroyed is still active then and gone a frame later.
TEST_F(MenuWidgetsTest, HideBasedOnOSActsFromCreationOnTheNamedSystemOnly) {
    using OS = HideBasedOnOS::OS;
    struct Case {
        RuntimePlatform running;
        OS hideOn;
        bool destroy;
        bool active, exists;
    } cases[] = {
        {RuntimePlatform::Android, OS::Android, false, false, true},
        {RuntimePlatform::Android, OS::Android, true, true, false},
        {RuntimePlatform::Android, OS::iOS, true, true, true},
        {RuntimePlatform::iOS, OS::iOS, false, false, true},
        {RuntimePlatform::iOS, OS::Android, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        Application::SetPlatform(c.running);
        // The pieces join into one scene with a single object, its fields reading for example
        // "hideOn": "Android", "destroy": false.
        std::string json = std::string(R"({"objects": [{"id": 1, "name": "Rate", "components": [
            {"type": "HideBasedOnOS", "fields": {"hideOn": ")") +
                           (c.hideOn == OS::iOS ? "iOS" : "Android") + R"(", "destroy": )" +
                           (c.destroy ? "true" : "false") + "}}]}]}";
        ASSERT_TRUE(LoadScene(json, "os" + std::to_string(&c - cases) + ".json"));
        Ref<GameObject> go = GameObject::Find("Rate");
        if (!c.active) {
            // Find sees only active objects.
            EXPECT_FALSE(go);
            bool found = false;
            // Goes through the engine's whole object list, which also holds the inactive ones.
            for (const auto& o : engine->objects())
                found |= o->name() == "Rate" && !o->activeSelf();
            EXPECT_TRUE(found) << "inactive from creation";
        } else {
            ASSERT_TRUE(go);
        }
        RunFrames(1);
        bool exists = false;
        for (const auto& o : engine->objects())
            exists |= o->name() == "Rate";
        EXPECT_EQ(exists, c.exists);
        // A leftover, even a hidden one, has the same name and could be counted in the next case.
        // The loop relies on Destroy leaving the list alone until the frame that follows.
        for (const auto& o : engine->objects()) {
            if (o->name() == "Rate") Object::Destroy(o.get());
        }
        RunFrames(1);
    }
}

// The answer is set before the button is made and reaches it some frames later. Until then the
// button stays up; after four frames in all it is hidden only if consent does not apply.
TEST_F(MenuWidgetsTest, ThePrivacyButtonGoesWhenTheAnswerSaysConsentDoesNotApply) {
    auto* publisher = Tessaly::Install(*engine, std::make_unique<ScriptedPublisherServices>());
    for (bool applies : {true, false}) {
        SCOPED_TRACE(applies);
        publisher->SetGdprApplies(applies);
        GameObject* button = Make("Privacy");
        button->AddComponent<PrivacyButtonHider>();
        RunFrames(1);
        EXPECT_TRUE(button->activeSelf()) << "the answer arrives in a later frame";
        RunFrames(3);
        EXPECT_EQ(button->activeSelf(), applies);
    }
}

// The swap happens when "stored is not zero" equals ifTrue. A stored 2 with ifTrue swaps just as a
// 1 does, and a 0 swaps only when ifTrue is false.
TEST_F(MenuWidgetsTest, AStoredMatchSwapsTheButtonForItsReplacement) {
    struct Case {
        int stored;
        bool ifTrue, swapped;
    } cases[] = {
        {1, true, true}, {0, true, false}, {2, true, true}, {0, false, true}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " ifTrue " << c.ifTrue);
        engine->settings().SetInt("Facebook", c.stored);
        GameObject* replacement = Make("Followed", false);
        GameObject* button = Make("Follow");
        auto* r = button->AddComponent<ReplaceButtonBasedOnStoredSetting>();
        r->settingKey = "Facebook";
        r->ifTrue = c.ifTrue;
        r->replacement = replacement;
        RunFrames(1);
        // Exactly one of the two is active in each case, so the menu never shows both or neither.
        EXPECT_EQ(button->activeSelf(), !c.swapped);
        EXPECT_EQ(replacement->activeSelf(), c.swapped);
    }
}

}  // namespace

}  // namespace pg::test
