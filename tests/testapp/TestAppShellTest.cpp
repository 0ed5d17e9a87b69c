/*
 * Checks the hidden test overlay, from the gesture that opens it to the switches inside it. One
 * group runs a lone button in a bare engine and counts held time frame by frame. The other starts
 * the game, puts the overlay over it and follows a choice to its effect: picking a level stores it
 * and restarts the game scene, while toggles act on the live sounds and interface. The overlay
 * outlives scene reloads, so pointers into it stay usable after a restart.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ads/SkipButton.h"
#include "feedback/SoundManager.h"
#include "integration/FlowFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/ProgressManager.h"
#include "progress/ScoreManager.h"
#include "support/EngineTest.h"
#include "testapp/TestAppButton.h"
#include "testapp/TestAppLevel.h"
#include "testapp/TestAppLevelDropdown.h"
#include "testapp/TestAppLevelSelectionButton.h"
#include "testapp/TestAppManager.h"
#include "testapp/TestAppSound.h"
#include "testapp/TestAppUI.h"

namespace pg::test {

namespace {

// The levels in the build list (assets/build.json).
constexpr size_t kBuiltLevels = 30;

constexpr const char* kOverlay = "templates/testapp/TestApp.json";

// Searches depth first, the root included, and returns the first match or null. It walks the
// transform tree without looking at active flags, so it finds pages that are still hidden; a null
// root is accepted and gives null.
GameObject* Named(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (Transform* c : root->transform()->children())
        if (GameObject* found = Named(c->gameObject(), name)) return found;
    return nullptr;
}

// Counts all recorded calls of that name, so a test that wants only the calls from one step must
// use ClearCalls first.
int PublisherCalls(const ScriptedPublisherServices* p, const std::string& name) {
    int n = 0;
    for (const auto& c : p->calls())
        n += c.name == name;
    return n;
}

bool Logged(ScopedMemoryLog& log, const std::string& line) {
    return log->Contains(line);
}

// The hidden button on its own, counting held time at 0.25 s a frame (exact in binary).
class TestAppButtonTest : public EngineTest {
protected:
    static constexpr float kDt = 0.25f;
    void SetUp() override {
        EngineTest::SetUp();
        // The time scale is static and a test in this group sets it to 0, so it is put back to 1
        // both here and in TearDown.
        Time::SetTimeScale(1.0f);
        LoadScene(std::string(R"({"objects": [{"id": 1, "name": "Hidden", "components": [
            {"type": "TestAppButton", "fields": {"testAppManagerTemplate": {"template": ")") +
                  kOverlay + R"("}}}]}]})");
        button = FindObjectOfType<TestAppButton>();
        RunFrames(1, kDt);
    }
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
    TestAppButton* button = nullptr;
};

TEST_F(TestAppButtonTest, AHoldOpensTheOverlayOnlyStrictlyAfterSevenSeconds) {
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->enabled()) << "nothing counts before a press";
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The 28
    // frames of 0.25 s below make exactly 7 s and open nothing; the 29th, at 7.25 s, does.
    Ref<GameObject> hidden = button->gameObject();
    button->OnButtonDown();
    RunFrames(28, kDt);  // 7 s exactly
    EXPECT_FLOAT_EQ(button->timeButtonHeld, 7.0f);
    EXPECT_FALSE(TestAppManager::instance);
    RunFrames(1, kDt);
    EXPECT_TRUE(TestAppManager::instance);
    RunFrames(1, kDt);
    EXPECT_FALSE(hidden) << "the gesture works once per scene";
}

TEST_F(TestAppButtonTest, AReleaseRestartsTheCountAndAFrozenGameStopsIt) {
    button->OnButtonDown();
    RunFrames(20, kDt);
    // Releasing stops the count but keeps its value, 20 x 0.25 = 5 s; the next press is what sets
    // it to 0.
    button->OnButtonUp();
    RunFrames(20, kDt);
    EXPECT_FLOAT_EQ(button->timeButtonHeld, 5.0f) << "released: nothing counts";
    button->OnButtonDown();
    EXPECT_EQ(button->timeButtonHeld, 0.0f);
    Time::SetTimeScale(0.0f);
    RunFrames(60, kDt);
    EXPECT_EQ(button->timeButtonHeld, 0.0f);
    // The button is still held from before the freeze, so counting goes on from 0 without another
    // press: 28 frames reach 7 s, the 29th passes it.
    Time::SetTimeScale(1.0f);
    RunFrames(28, kDt);
    EXPECT_FALSE(TestAppManager::instance);
    RunFrames(1, kDt);
    EXPECT_TRUE(TestAppManager::instance);
}

// The overlay over the game's own scenes.
class TestAppFlowTest : public FlowTest {
protected:
    // The base teardown comes first, so the folder is removed last. dir_ is empty when a test
    // never asked for one, and then there is nothing to remove.
    void TearDown() override {
        FlowTest::TearDown();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Makes the folder at the first call and empties it then; later calls in the same test return
    // it with its contents. That lets a second Boot find what the first one stored, as a new start
    // of the app would.
    std::string DataDir() {
        if (dir_.empty()) {
            dir_ = (std::filesystem::temp_directory_path() /
                    ("pg_testapp_" + std::to_string(::getpid())))
                       .string();
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
        }
        return dir_;
    }
    TestAppManager* Open() {
        std::vector<std::string> errors;
        const TemplateLibrary::Entry* t = engine->templates().Get(kOverlay, errors);
        EXPECT_TRUE(t) << (errors.empty() ? "" : errors.front());
        // ASSERT_TRUE can't be used in a function that returns a value, so the failure is recorded
        // above and null goes back to the caller.
        if (!t) return nullptr;
        Object::Instantiate(t->root);
        RunFrames(1);
        return TestAppManager::instance;
    }
    std::string dir_;
};

TEST_F(TestAppFlowTest, TheFirstOpeningSwitchesAdvertsOffOnceAndLaterStartsOpenWithoutIt) {
    Boot(DataDir());
    StartSecondRun(3);
    publisher->ClearCalls();
    TestAppManager* m = Open();
    ASSERT_TRUE(m);
    EXPECT_EQ(settings().GetInt("Test App"), 1);
    EXPECT_EQ(PublisherCalls(publisher, "HideBanner"), 1);
    EXPECT_EQ(PublisherCalls(publisher, "DisableBannerAndInterstitial"), 1);
    EXPECT_EQ(PublisherCalls(publisher, "HideCrossPromo"), 1);
    EXPECT_FALSE(m->menuPanel->activeSelf()) << "the panel starts hidden";

    // A second overlay goes at once; the first survives a reload of the game scene.
    Ref<TestAppManager> first = m;
    Open();
    RunFrames(1);
    EXPECT_EQ(TestAppManager::instance, first.get());
    EXPECT_EQ(FindObjectsOfType<TestAppManager>().size(), 1u);
    GameController::instance->Restart("Game Scene", 0.0f, false);
    ASSERT_GT(FramesUntilReload(), 0);
    EXPECT_TRUE(first);

    // The same folder again, so the stored "Test App" value of 1 is there for the next start,
    // which must make the overlay without a call to Open and without switching adverts off anew.
    Boot(DataDir());
    StartApp();
    ASSERT_TRUE(TestAppManager::instance) << "start-up makes the overlay once it was opened";
    EXPECT_EQ(PublisherCalls(publisher, "DisableBannerAndInterstitial"), 0);
}

TEST_F(TestAppFlowTest, OpenMenuShowsOnePageAndSettingsSetActiveThePanel) {
    StartSecondRun(3);
    TestAppManager* m = Open();
    ASSERT_TRUE(m);
    m->SettingsSetActive(true);
    EXPECT_TRUE(m->menuPanel->activeSelf());
    for (const Ref<GameObject>& page : m->menus) {
        m->OpenMenu(page.get());
        for (const Ref<GameObject>& other : m->menus)
            EXPECT_EQ(other->activeSelf(), other == page);
    }
    m->SettingsSetActive(false);
    EXPECT_FALSE(m->menuPanel->activeSelf());
}

TEST_F(TestAppFlowTest, TheDropdownAndLabelShowTheLevelAndAChoiceRestartsThere) {
    StartSecondRun(3);
    TestAppManager* m = Open();
    ASSERT_TRUE(m);
    // The argument includes inactive objects, needed because the menu panel starts hidden.
    auto* dd = FindObjectOfType<TestAppLevelDropdown>(true);
    ASSERT_TRUE(dd);
    Dropdown* d = dd->dropdown.get();
    ASSERT_EQ(d->options.size(), kBuiltLevels);
    EXPECT_EQ(d->options[4].text, "Level 5");
    // Options count from 0 and levels from 1: level 3 sits at index 2, and index 4 is level 5.
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(d->captionText->text, "Level 3");
    EXPECT_EQ(FindObjectOfType<TestAppLevelSelectionButton>(true)->text->text, "Level 3");

    // The current level again: nothing.
    d->SetValueWithoutNotify(2);
    dd->SelectLevel();
    RunFrames(30);
    EXPECT_FALSE(Logged(log, "lvl selected"));
    EXPECT_EQ(settings().GetInt("Level"), 3);

    log->Clear();
    Ref<GameController> before = GameController::instance;
    d->SetValue(4);
    EXPECT_TRUE(Logged(log, "lvl selected"));
    EXPECT_EQ(settings().GetInt("Level"), 5);
    RunFrames(17);  // 0.28 s: still the old scene
    EXPECT_TRUE(before);
    int frames = FramesUntilReload();
    ASSERT_GT(frames, 0);
    // With the 17 frames before, the reload must come by frame 23, so between about 0.28 and 0.38
    // s after the choice.
    EXPECT_LE(frames, 6);
    EXPECT_EQ(ScoreManager::level, 5);
    EXPECT_TRUE(Logged(log, "***ShowInterstitialAd")) << "the reload asks for an advert";
    EXPECT_EQ(d->value(), 4) << "the new scene selects the new level";
    EXPECT_EQ(FindObjectOfType<TestAppLevelSelectionButton>(true)->text->text, "Level 5");
}

TEST_F(TestAppFlowTest, TheGridListsEveryLevelOnceAndAButtonRestartsAtItsLevel) {
    StartSecondRun(3);
    TestAppManager* m = Open();
    ASSERT_TRUE(m);
    auto* grid = FindObjectOfType<TestAppLevel>(true);
    ASSERT_TRUE(grid);
    auto count = [grid] { return grid->layoutGroup->transform()->children().size(); };
    EXPECT_EQ(count(), kBuiltLevels);
    GameObject* seven = Named(grid->layoutGroup->gameObject(), "Level 7");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->GetComponentInChildren<Text>(true)->text, "7");
    seven->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(settings().GetInt("Level"), 7);
    ASSERT_GT(FramesUntilReload(), 0);
    EXPECT_EQ(ScoreManager::level, 7);
    EXPECT_EQ(count(), kBuiltLevels) << "a scene load adds no second set";
}

TEST_F(TestAppFlowTest, AnOverlayMadeAtStartUpFillsItsGridAtTheFirstSceneLoad) {
    // Stored before start-up, the value makes the game create the overlay itself, without Open;
    // the grid then has to be filled once the first scene has loaded.
    settings().SetInt("Test App", 1);
    StartSecondRun(2);
    auto* grid = FindObjectOfType<TestAppLevel>(true);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->firstSceneLoaded);
    EXPECT_TRUE(Logged(log, "AWAKE"));
    EXPECT_TRUE(Logged(log, "FIRST SCENE LOADED"));
    EXPECT_EQ(grid->layoutGroup->transform()->children().size(), kBuiltLevels);
    GameController::instance->Restart("Game Scene", 0.0f, false);
    ASSERT_GT(FramesUntilReload(), 0);
    EXPECT_EQ(grid->layoutGroup->transform()->children().size(), kBuiltLevels);
}

TEST_F(TestAppFlowTest, WithoutLevelsTheDropdownAndTheGridStayEmpty) {
    StartSecondRun(3);
    // Has to be set before Open, since the lists are filled from the level count as the overlay
    // starts.
    PlayManager::instance->totalLevels = 0;
    Open();
    auto* dd = FindObjectOfType<TestAppLevelDropdown>(true);
    auto* grid = FindObjectOfType<TestAppLevel>(true);
    ASSERT_TRUE(dd && grid);
    EXPECT_TRUE(dd->dropdown->options.empty());
    EXPECT_EQ(grid->layoutGroup->transform()->children().size(), 0u);
    dd->SelectLevel();
    EXPECT_EQ(settings().GetInt("Level"), 3) << "no option, no choice";
}

TEST_F(TestAppFlowTest, TheSoundSwitchesMuteTheirSourceOnly) {
    StartSecondRun(3);
    TestAppManager* m = Open();
    ASSERT_TRUE(m);
    // The panel and the page are made active first, because the search below does not ask for
    // inactive objects and would miss the component.
    m->SettingsSetActive(true);
    m->OpenMenu(Named(m->gameObject(), "Sound Page"));
    auto* sound = FindObjectOfType<TestAppSound>();
    ASSERT_TRUE(sound);
    SoundManager* s = SoundManager::instance;
    EXPECT_TRUE(sound->sfxToggle->isOn());
    EXPECT_TRUE(sound->ambienceToggle->isOn());
    // On means audible, so switch and mute are opposites. The loop source staying unmuted shows
    // that this switch reaches the effects source alone.
    sound->sfxToggle->SetIsOn(false);
    EXPECT_TRUE(s->source->mute);
    EXPECT_FALSE(s->loopSource->mute);
    sound->ambienceToggle->SetIsOn(false);
    EXPECT_TRUE(s->loopSource->mute);
    sound->sfxToggle->SetIsOn(true);
    EXPECT_FALSE(s->source->mute);
}

TEST_F(TestAppFlowTest, InterfaceSwitchesFollowTheLiveInterfaceInEveryMode) {
    StartSecondRun(3);
    GameController::instance->Play();
    RunFrames(2);
    TestAppManager* m = Open();
    ASSERT_TRUE(m);
    m->SettingsSetActive(true);
    m->OpenMenu(Named(m->gameObject(), "UI Page"));
    auto* ui = FindObjectOfType<TestAppUI>();
    ASSERT_TRUE(ui);
    ASSERT_GE(ui->uiToggles.size(), 4u);
    PlayManager* pm = PlayManager::instance;
    // The first four entries must point at the running game's own objects. For the pose picture
    // that is the object two levels above the image, so what surrounds the image is switched with
    // it.
    EXPECT_EQ(ui->uiToggles[0].targetObject.get(), ProgressManager::instance->gameObject());
    EXPECT_EQ(ui->uiToggles[1].targetObject.get(),
              pm->poseImage->transform()->parent()->parent()->gameObject());
    EXPECT_EQ(ui->uiToggles[2].targetObject.get(), pm->finishButton.get());
    EXPECT_EQ(ui->uiToggles[3].targetObject.get(), pm->skipButton->gameObject());

    // Three ways to hide: the object itself is deactivated; or it stays active and its images and
    // texts are disabled; or the images stay enabled at zero alpha while the texts are disabled
    // and get zero alpha as well.
    struct Case {
        bool hideComponents, zeroAlpha;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hideComponents << c.zeroAlpha);
        // Taken by reference, because the modes set here must reach the entry that the toggle
        // works on; a copy would leave it unchanged.
        auto& entry = ui->uiToggles[0];
        entry.hideComponentsMode = c.hideComponents;
        entry.zeroAlphaComponents = c.zeroAlpha;
        GameObject* target = entry.targetObject.get();
        // Collected while the target is active and kept for the checks after it is switched off.
        // Empty lists would let those loops pass without testing anything.
        auto images = target->GetComponentsInChildren<Image>();
        auto texts = target->GetComponentsInChildren<Text>();
        ASSERT_FALSE(images.empty());
        ASSERT_FALSE(texts.empty());
        entry.toggle->SetIsOn(false);
        if (!c.hideComponents) {
            EXPECT_FALSE(target->activeSelf());
        } else {
            EXPECT_TRUE(target->activeSelf());
            for (Image* i : images) {
                EXPECT_EQ(i->enabled(), c.zeroAlpha);
                if (c.zeroAlpha) {
                    EXPECT_EQ(i->color.a, 0.0f);
                }
            }
            for (Text* t : texts) {
                EXPECT_FALSE(t->enabled());
                if (c.zeroAlpha) {
                    EXPECT_EQ(t->color.a, 0.0f);
                }
            }
        }
        entry.toggle->SetIsOn(true);
        EXPECT_TRUE(target->activeSelf());
        for (Image* i : images) {
            EXPECT_TRUE(i->enabled());
            if (c.zeroAlpha) {
                EXPECT_EQ(i->color.a, 1.0f) << "switched on means opaque";
            }
        }
        for (Text* t : texts)
            EXPECT_TRUE(t->enabled());
    }
}

}  // namespace

}  // namespace pg::test
