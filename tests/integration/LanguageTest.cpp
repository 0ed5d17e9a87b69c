// Every text of the start screen, the HUD and the cards in each language: in Chinese no Latin
// letter shows (a text without a table entry falls back to its English, so a label added
// without one fails here), in English no CJK character does.
#include <algorithm>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "flow/LevelEndPanel.h"
#include "platform/core/Locale.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/render/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "progress/RewardingTextManager.h"
#include "testapp/TestAppLevelDropdown.h"
#include "util/StringTable.h"

namespace pg::test {
namespace {

bool HasLatin(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// UTF-8 lead bytes of U+2E80..U+9FFF (the CJK blocks the font subset carries).
bool HasCjk(std::string_view s) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]);
        if ((b0 == 0xE2 && b1 >= 0xBA) || (b0 >= 0xE3 && b0 <= 0xE9)) return true;
    }
    return false;
}

bool UnderTestApp(GameObject* go) {
    for (Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject()->name().starts_with("Test App")) return true;
    return false;
}

class LanguageTest : public FlowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Locale::SetOverride(GetParam());
        StringTable::Choose(AssetsPath());
        FlowTest::SetUp();
    }
    void TearDown() override {
        FlowTest::TearDown();
        Locale::ClearOverride();
        StringTable::Choose(AssetsPath());
    }

    // Every label of the loaded scene, shown or not: the cards and panels wait inactive.
    void ExpectAllInLanguage(const std::string& screen) {
        const bool zh = std::string(GetParam()) == "zh";
        int seen = 0;
        for (GameObject* root : engine->scenes().GetActiveScene()->GetRootGameObjects()) {
            for (Text* t : root->GetComponentsInChildren<Text>(true)) {
                if (UnderTestApp(t->gameObject())) continue;
                const std::string shown(t->shownText());
                ++seen;
                if (zh) {
                    EXPECT_FALSE(HasLatin(shown))
                        << screen << ": \"" << shown << "\" on " << t->gameObject()->name()
                        << " has no Chinese entry";
                } else {
                    EXPECT_FALSE(HasCjk(shown))
                        << screen << ": \"" << shown << "\" on " << t->gameObject()->name();
                }
            }
        }
        EXPECT_GT(seen, 20) << screen;
    }
};

TEST_P(LanguageTest, StartScreenHudAndCardsShowOneLanguage) {
    StartSecondRun(13);
    RunFrames(20);
    ExpectAllInLanguage("start screen");
    GameController::instance->Play();
    RunFrames(10);
    ExpectAllInLanguage("posing");

    LevelEndPanel* panel = PlayManager::instance->endPanel.get();
    ASSERT_TRUE(panel);
    panel->ShowWin(13, 3, 25);
    RunFrames(5);
    ExpectAllInLanguage("win card");
    for (FailReason reason : {FailReason::Fell, FailReason::HitBlock, FailReason::Water,
                              FailReason::FootOffHips, FailReason::Leaned}) {
        panel->ShowFail(reason);
        ExpectAllInLanguage("fail card " + std::to_string(static_cast<int>(reason)));
    }
}

TEST_P(LanguageTest, LevelLabelAndPraiseWords) {
    StartSecondRun(13);
    RunFrames(20);
    const bool zh = std::string(GetParam()) == "zh";
    bool labelled = false;
    for (GameObject* r : engine->scenes().GetActiveScene()->GetRootGameObjects())
        for (Text* t : r->GetComponentsInChildren<Text>(true))
            labelled = labelled || t->shownText() == (zh ? "关卡 13" : "Level 13");
    EXPECT_TRUE(labelled) << "no level label reads the level in " << GetParam();
    // The tuning overlay names levels its own way, but in the same language.
    EXPECT_EQ(TestAppLevelDropdown::LevelLabel(13), zh ? "关卡 13" : "Level 13");

    RewardingTextManager* praise = nullptr;
    for (GameObject* r : engine->scenes().GetActiveScene()->GetRootGameObjects())
        for (RewardingTextManager* m : r->GetComponentsInChildren<RewardingTextManager>(true))
            praise = m;
    ASSERT_TRUE(praise);
    for (const auto* list : {&praise->lowStrings, &praise->mediumStrings, &praise->highStrings})
        for (const std::string& word : *list)
            EXPECT_EQ(StringTable::Current().Has(word), zh) << word;
}

// The publisher's panels draw their own labels, outside any Text: each one in the language of
// the rest, with a glyph for every character in the panels' font, and (wrapped or fitted)
// inside its panel.
TEST_P(LanguageTest, ThePublishersPanelsShowOneLanguage) {
    const bool zh = std::string(GetParam()) == "zh";
    ScreenAdPresenter presenter(100.0f);
    const struct {
        std::vector<AdPanel> panels;
        const char* english;  // one label these panels draw, by its English text
    } cases[] = {
        {{AdPanel::ConsentBanner}, "Accept"},
        {{AdPanel::Banner, AdPanel::CrossPromo}, "More games"},
        {{AdPanel::ConsentSettings}, "Privacy settings"},
        {{AdPanel::Rewarded}, "Sample rewarded advert"},
        {{AdPanel::Interstitial}, "Close it to return to the game"},
    };
    for (const auto& c : cases) {
        for (AdPanel p : c.panels)
            presenter.Open(p);
        presenter.SetCountdown(4.5f);
        std::vector<const UiDrawList*> lists;
        presenter.CollectUi(lists);
        ASSERT_NE(presenter.font(), nullptr);
        const std::string want(zh ? StringTable::Current().Text(c.english) : c.english);
        EXPECT_NE(std::find(presenter.labels().begin(), presenter.labels().end(), want),
                  presenter.labels().end())
            << c.english;
        for (const std::string& label : presenter.labels()) {
            EXPECT_EQ(zh ? HasLatin(label) : HasCjk(label), false)
                << "\"" << label << "\" has no " << (zh ? "Chinese entry" : "English text");
            for (uint32_t cp : DecodeUtf8(label))
                EXPECT_TRUE(presenter.font()->HasGlyph(cp)) << label << ": U+" << std::hex << cp;
        }
        const auto w = static_cast<float>(Screen::width()),
                   h = static_cast<float>(Screen::height());
        for (const UiDrawCommand& cmd : lists[0]->commands) {
            if (!cmd.alphaOnlyTexture) continue;
            for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
                const Vec2 at = lists[0]->vertices[lists[0]->indices[i]].position;
                EXPECT_TRUE(std::any_of(
                    c.panels.begin(), c.panels.end(),
                    [&](AdPanel p) { return presenter.PanelBox(p, w, h).Contains(at); }))
                    << c.english << ": a glyph at " << at.x << "," << at.y << " outside the panel";
            }
        }
        for (AdPanel p : c.panels)
            presenter.Close(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::Values("en", "zh"));

}  // namespace
}  // namespace pg::test
