#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "platform/core/Core.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/StoredSettings.h"
#include "platform/publisher/PublisherSetup.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "player/PlayerController.h"
#include "support/TestPaths.h"
#include "tools/Autoplay.h"
#include "tools/AutoplaySetup.h"

namespace pg::test {
namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

void WriteJson(const fs::path& file, const nlohmann::json& j) {
    std::ofstream(file) << j.dump(1);
}

// The game's assets with the two posing test levels as levels 1 and 2: the game scene loads
// them (Repeat) and they bring no camera of their own.
class AutoplayAssets {
public:
    AutoplayAssets() {
        static int counter = 0;
        root_ = fs::temp_directory_path() / ("posegame-autoplay-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(++counter));
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        const fs::path assets = pg::test::AssetsPath();
        for (const auto& entry : fs::directory_iterator(assets)) {
            std::string name = entry.path().filename().string();
            if (name != "scenes" && name != "build.json")
                fs::create_directory_symlink(entry.path(), root_ / name);
        }
        fs::copy_file(assets / "scenes/Initialization.json", root_ / "scenes/Initialization.json");
        nlohmann::json game = ReadJson(assets / "scenes/Game Scene.json");
        for (auto& o : game["objects"]) {
            if (!o.contains("components")) continue;
            for (auto& c : o["components"]) {
                if (c["type"] == "PlayManager") c["fields"]["levelLoadingMode"] = "Repeat";
            }
        }
        WriteJson(root_ / "scenes/Game Scene.json", game);
        nlohmann::json build = {
            {"scenes", {"scenes/Initialization.json", "scenes/Game Scene.json"}}};
        for (const char* level : {"one_character", "two_characters"}) {
            nlohmann::json scene = ReadJson(fs::path(pg::test::TestDataPath()) / "player" /
                                            (std::string(level) + ".json"));
            nlohmann::json kept = nlohmann::json::array();
            for (auto& o : scene["objects"]) {
                if (o.value("tag", "") != "MainCamera") kept.push_back(o);
            }
            scene["objects"] = kept;
            WriteJson(root_ / "scenes" / (std::string(level) + ".json"), scene);
            build["scenes"].push_back("scenes/" + std::string(level) + ".json");
        }
        WriteJson(root_ / "build.json", build);
    }
    ~AutoplayAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string path() const { return root_.string(); }

private:
    fs::path root_;
};

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the game binary; stdout only, so the result lines are not mixed with the log.
// With `prefixed` false, args is the whole command (an environment before the binary).
ProgramRun Posegame(const std::string& args, bool withStderr = false, bool prefixed = true) {
    std::string cmd = (prefixed ? std::string(pg::test::BinaryPath()) + " " : std::string()) +
                      args + (withStderr ? " 2>&1" : " 2>/dev/null");
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        r.out += buf;
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class AutoplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { assets_ = new AutoplayAssets(); }
    static void TearDownTestSuite() {
        delete assets_;
        assets_ = nullptr;
    }
    static std::string Assets() { return " --assets '" + assets_->path() + "'"; }
    static AutoplayAssets* assets_;
};
AutoplayAssets* AutoplayTest::assets_ = nullptr;

TEST_F(AutoplayTest, WinsTheOneAndTwoCharacterLevelsWithThreeStars) {
    ProgramRun r = Posegame("--headless --autoplay --levels 1-2" + Assets());
    EXPECT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    for (int level = 1; level <= 2; ++level) {
        ASSERT_TRUE(std::getline(lines, line)) << r.out;
        SCOPED_TRACE(line);
        int n = 0, stars = 0;
        float accuracy = 0.0f;
        ASSERT_EQ(
            std::sscanf(line.c_str(), "level %d: won stars=%d accuracy=%f", &n, &stars, &accuracy),
            3);
        EXPECT_EQ(n, level);
        EXPECT_EQ(stars, 3);
        EXPECT_GT(accuracy, 0.97f);
    }
    EXPECT_FALSE(std::getline(lines, line)) << "one line per level";
}

TEST_F(AutoplayTest, SloppyLeavesALimbOffAndEndsWorse) {
    ProgramRun sloppy = Posegame("--headless --autoplay --sloppy --levels 1" + Assets(), true);
    EXPECT_NE(sloppy.out.find("left half-way"), std::string::npos) << sloppy.out;
    int stars = 3;
    float accuracy = 1.0f;
    size_t at = sloppy.out.find("\nlevel 1: ");
    ASSERT_NE(at, std::string::npos) << sloppy.out;
    if (std::sscanf(sloppy.out.c_str() + at + 1, "level 1: won stars=%d accuracy=%f", &stars,
                    &accuracy) == 2) {
        EXPECT_LT(stars, 3);
        EXPECT_LT(accuracy, 0.9f);
        EXPECT_EQ(sloppy.status, 0);
    } else {
        EXPECT_NE(sloppy.out.find("level 1: lost reason="), std::string::npos);
        EXPECT_EQ(sloppy.status, 1);
    }
}

// On a one-leg level the sloppy player's standing foot stops short of the body's midline,
// and the physical copy topples off it.
TEST_F(AutoplayTest, SloppyStandingFootTopplesTheOneLegPose) {
    ProgramRun sloppy = Posegame("--headless --autoplay --sloppy --levels 7 --assets '" +
                                     std::string(pg::test::AssetsPath()) + "' --data '" +
                                     assets_->path() + "/data'",
                                 true);
    EXPECT_NE(sloppy.out.find("sloppy: Foot.R of Player left half-way"), std::string::npos)
        << sloppy.out;
    EXPECT_NE(sloppy.out.find("level 7: lost reason=fell"), std::string::npos) << sloppy.out;
    EXPECT_NE(sloppy.out.find("cm off the support: Foot not under the hips!"), std::string::npos)
        << sloppy.out;
    EXPECT_EQ(sloppy.status, 1);
}

// On a course level the careful player steers round the blocks into the coin lanes; the
// sloppy one keeps the middle lane and meets the block there. The first course's prompt
// slows the game until a swipe, so a run that never swiped would time out instead.
TEST_F(AutoplayTest, SteersRoundTheBlocksForTheCoinsWhereSloppyHitsTheMiddleBlock) {
    const std::string where = " --assets '" + std::string(pg::test::AssetsPath()) + "' --data '";
    ProgramRun careful =
        Posegame("--headless --autoplay --levels 13-14" + where + assets_->path() + "/careful'");
    EXPECT_EQ(careful.status, 0) << careful.out;
    EXPECT_NE(careful.out.find("level 13: won stars=3 accuracy=1.000 coins=3"), std::string::npos)
        << careful.out;
    EXPECT_NE(careful.out.find("level 14: won stars=3 accuracy=1.000 coins=6"), std::string::npos)
        << careful.out;
    ProgramRun sloppy = Posegame(
        "--headless --autoplay --sloppy --levels 14" + where + assets_->path() + "/sloppy'", true);
    EXPECT_NE(sloppy.out.find("level 14: lost reason=died"), std::string::npos) << sloppy.out;
    EXPECT_NE(sloppy.out.find("fail card: Hit a block!"), std::string::npos) << sloppy.out;
    EXPECT_EQ(sloppy.status, 1);
}

// Kick knocks the first block a rider strikes off the course, one an attempt: the sloppy
// straight line rides through the first middle block of level 13, and the next one ends it
// (every lane of a course is blocked twice, so a kick never replaces the steering).
TEST_F(AutoplayTest, KickKnocksAwayTheFirstBlockStruckAndNoMore) {
    const std::string data = assets_->path() + "/kick-data";
    fs::create_directories(data);
    {
        StoredSettings settings(data);
        settings.SetInt(SettingKeys::kKick, 1);
    }
    ProgramRun r = Posegame("--headless --autoplay --sloppy --levels 13 --assets '" +
                                std::string(pg::test::AssetsPath()) + "' --data '" + data + "'",
                            true);
    EXPECT_NE(r.out.find("kick: \"Block\" kicked off the course"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("kick: \"Block\" kicked off the course"),
              r.out.rfind("kick: \"Block\" kicked off the course"))
        << "one kick an attempt\n"
        << r.out;
    EXPECT_NE(r.out.find("level 13: lost reason=died"), std::string::npos) << r.out;
}

// A stored course with an obstacle on the start line was replayed on every attempt, so
// level 21 could never be won; it is now discarded and drawn afresh.
TEST_F(AutoplayTest, AStoredCourseOnTheStartLineIsDiscardedAndTheLevelWon) {
    const std::string data = assets_->path() + "/start-line-data";
    fs::create_directories(data);
    {
        StoredSettings settings(data);
        StoredSettings::Batch batch(settings);
        settings.SetInt(SettingKeys::kGeneratedLevel, 21);
        settings.SetString(SettingKeys::kLevelObstacles, "0/");
        settings.SetString(SettingKeys::kLevelPositions, "0/");
        settings.SetFloat(SettingKeys::kLevelGroundLength, 100.0f);
    }
    ProgramRun r = Posegame("--headless --autoplay --levels 21 --assets '" +
                                std::string(pg::test::AssetsPath()) + "' --data '" + data + "'",
                            true);
    EXPECT_NE(r.out.find("stored layout discarded, \"Level_Positions\": entry 0 at 0 is outside"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("level 21: won"), std::string::npos) << r.out;
}

// The autoplay ends the program from its setup hook; the profile still prints, with the
// physics step's parts under its fixed-step stage.
TEST_F(AutoplayTest, ProfilePrintsAfterAnAutoplay) {
    ProgramRun r = Posegame("--headless --autoplay --levels 12 --profile --data '" +
                            assets_->path() + "/profile-data'");
    EXPECT_NE(r.out.find("level 12: "), std::string::npos) << r.out;
    size_t header = r.out.find("stage ");
    ASSERT_NE(header, std::string::npos) << r.out;
    std::istringstream lines(r.out.substr(header));
    std::string line;
    std::vector<std::string> names;
    while (std::getline(lines, line)) {
        // "<name words> <median> <worst> <frames>"
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.size() < 4 || w.back().find_first_not_of("0123456789") != std::string::npos)
            continue;  // the header
        double median = std::atof(w[w.size() - 3].c_str());
        double worst = std::atof(w[w.size() - 2].c_str());
        long frames = std::atol(w.back().c_str());
        std::string name = w[0];
        for (size_t i = 1; i + 3 < w.size(); ++i)
            name += " " + w[i];
        EXPECT_GT(frames, 100) << line;
        EXPECT_LE(median, worst) << line;
        names.push_back(name);
    }
    for (const char* expected :
         {"input", "fixed steps", "fixed steps/pose sync", "fixed steps/simulation",
          "fixed steps/contact gathering", "fixed steps/event delivery", "after late update",
          "render", "render/cameras", "render/ui lists", "render/ui draw", "destroy"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end())
            << expected << " missing from\n"
            << r.out.substr(header);
    }
}

// In a window the game keeps the player's save in the user's data folder; an autoplay there
// must neither read it (its cohort and upgrades would change the run) nor overwrite it.
TEST_F(AutoplayTest, AWindowedAutoplayLeavesThePlayersSaveAlone) {
    auto run = [&](const std::string& home, const std::string& args) {
        return Posegame(
            "XDG_DATA_HOME='" + home + "' " + pg::test::BinaryPath() + " " + args + Assets(), true,
            false);
    };
    auto saveIn = [](const std::string& home) {
        return fs::exists(fs::path(home) / "PoseStudio/posegame/settings.db");
    };
    const std::string player = assets_->path() + "/xdg-player",
                      tool = assets_->path() + "/xdg-tool";
    ProgramRun plain = run(player, "--frames 2");
    if (plain.status != 0 && plain.out.find("window") != std::string::npos)
        GTEST_SKIP() << "no window here: " << plain.out;
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_TRUE(saveIn(player)) << "a windowed run keeps its save in the data folder";

    // Drawn at a small phone's size, as every frame of a level costs the software GL.
    ProgramRun autoplay = run(tool, "--autoplay --levels 1 --width 360 --height 780");
    EXPECT_NE(autoplay.out.find("level 1: won"), std::string::npos) << autoplay.out;
    EXPECT_FALSE(saveIn(tool)) << "the autoplay wrote the player's save";
}

// A picture of the result card is taken after the autoplay's verdict: the run goes on
// without input for up to ten seconds; further than that is an error, not a missing file.
// The software GL draws every frame of both runs, so the window is a small phone's, 360 x 780
// (at half that the autoplay's drags, in whole pixels, lose the level).
TEST_F(AutoplayTest, AScreenshotAfterTheLastLevelShowsTheResultCard) {
    const std::string png = assets_->path() + "/card.png";
    auto shoot = [&](long frames) {
        fs::remove(png);
        return Posegame("--headless --autoplay --levels 1 --width 360 --height 780 --frames " +
                            std::to_string(frames) + " --screenshot '" + png + "'" + Assets(),
                        true);
    };
    ProgramRun far = shoot(100000);
    const std::string mark = "ended at frame ";
    size_t at = far.out.find(mark);
    if (at == std::string::npos && far.out.find("display") != std::string::npos)
        GTEST_SKIP() << "no display here: " << far.out;
    ASSERT_NE(at, std::string::npos) << far.out;
    EXPECT_EQ(far.status, 1);
    EXPECT_FALSE(fs::exists(png));
    // The verdict came ten seconds (600 frames) before the run gave up.
    long verdict = std::stol(far.out.substr(at + mark.size())) - 600;
    ASSERT_GT(verdict, 0);
    ProgramRun card = shoot(verdict + 60);
    EXPECT_EQ(card.status, 0) << card.out;
    EXPECT_TRUE(fs::exists(png)) << card.out;
}

TEST_F(AutoplayTest, LevelsBeyondTheBuildAreNamedAndFail) {
    ProgramRun r = Posegame("--headless --autoplay --levels 2-4" + Assets());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("level 2: won"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("level 3: lost reason=missing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("level 4: lost reason=missing"), std::string::npos) << r.out;
}

// A tester starts the shipped game at a chosen level, first run or not, and it stays the
// player's level.
TEST_F(AutoplayTest, LevelOptionStartsTheGameThere) {
    const std::string data = assets_->path() + "/level-data";
    for (int run = 0; run < 2; ++run) {
        ProgramRun r = Posegame(
            "--headless --frames 40 --level " + std::to_string(9 + run) + " --data '" + data + "'",
            true);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("*** starting at level " + std::to_string(9 + run)), std::string::npos)
            << r.out;
        StoredSettings settings(data);
        EXPECT_EQ(settings.GetInt("Level"), 9 + run);
    }
}

// The game scene reloads while a handle is held down: the drag ends with the finger lifted
// and the attempt lost with its reason, and the next level plays as usual.
TEST_F(AutoplayTest, ASceneReloadDuringADragEndsTheAttemptCleanly) {
    std::vector<std::string> errors;
    ASSERT_TRUE(ProjectSettings::Load(assets_->path(), errors));
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    EngineDesc desc;
    desc.assetsRoot = assets_->path();
    Engine engine(desc);
    engine.AddService(std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
    ASSERT_EQ(PublisherSetup::Install(engine, PublisherSetup::Options{}), 0);
    ASSERT_TRUE(engine.scenes().LoadBuildList());

    int reloads = 0, dragFrames = 0;
    Autoplay::Options options;
    options.onFrame = [&](double) {
        PlayManager* pm = PlayManager::instance;
        if (!pm) return;
        for (const Ref<PlayerController>& ref : pm->playerControllers) {
            PlayerController* pc = ref.get();
            if (!pc || pc->selectedHandle < 0) continue;
            // A few frames into the first drag.
            if (++dragFrames == 3 && reloads == 0) {
                engine.scenes().LoadScene("Game Scene");
                ++reloads;
            }
        }
    };
    Autoplay autoplay(engine, options);
    Autoplay::Result cut = autoplay.PlayLevel(1);
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(cut.won);
    EXPECT_EQ(cut.reason, "the character went away during a drag") << cut.Line();
    EXPECT_FALSE(Input::GetPointer()) << "the finger came up";

    Autoplay::Result next = autoplay.PlayLevel(1);
    EXPECT_TRUE(next.won) << next.Line();
    EXPECT_EQ(next.stars, 3) << next.Line();
    Screen::Reset();
}

// On a 3:4 tablet the consent banner, unanswered, lifted the Finish button onto the feet, and
// the press that finished grabbed the foot beneath and dragged it to the finger, which threw
// every pose there (the courses' riders too) into a fall. The characters now rise with Finish:
// no handle is drawn over it, and its press holds none. (A handle drawn over a button is still
// the handle's: PlayManagerTest.)
TEST(AutoplayTablet, TheFinishPressOverTheFeetLeavesThePoseAlone) {
    std::vector<std::string> errors;
    ASSERT_TRUE(ProjectSettings::Load(pg::test::AssetsPath(), errors));
    for (Vec2 size : {Vec2(768, 1024), Vec2(720, 960)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" +
                     std::to_string(static_cast<int>(size.y)));
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        Engine engine(desc);
        engine.AddService(std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
        ASSERT_EQ(PublisherSetup::Install(engine, PublisherSetup::Options{}), 0);
        ASSERT_TRUE(engine.scenes().LoadBuildList());

        int pressedFinish = 0, grabbed = 0, handlesOverFinish = 0, handlesRefused = 0;
        Autoplay::Options options;
        options.onFrame = [&](double) {
            PlayManager* pm = PlayManager::instance;
            UiEventSystem* events = UiEventSystem::Find();
            GameObject* finish = pm ? pm->finishButton.get() : nullptr;
            if (!events || !finish || !finish->activeInHierarchy()) return;
            // The handles draw above the game canvas: a foot shown over Finish is still the
            // foot's to press.
            Vec2 c[4];
            finish->GetComponent<RectTransform>()->GetWorldCorners(c);
            for (const Ref<PlayerController>& ref : pm->playerControllers) {
                PlayerController* pc = ref.get();
                if (!pc) continue;
                for (const PlayerController::Handle& h : pc->allHandles) {
                    const Vec2 p = PlayerController::ButtonScreenPoint(h);
                    if (!h.button || !h.button->gameObject()->activeInHierarchy() || p.x < c[0].x ||
                        p.x > c[2].x || p.y < c[0].y || p.y > c[2].y)
                        continue;
                    ++handlesOverFinish;
                    handlesRefused += pm->PressTakenAbove(p);
                }
            }
            if (events->pressedObject() != finish) return;
            ++pressedFinish;
            for (const Ref<PlayerController>& ref : pm->playerControllers) {
                if (PlayerController* pc = ref.get()) grabbed += pc->selectedHandle >= 0;
            }
        };
        Autoplay autoplay(engine, options);
        for (int level : {1, 13}) {
            Autoplay::Result r = autoplay.PlayLevel(level);
            EXPECT_TRUE(r.won) << r.Line();
        }
        EXPECT_GT(pressedFinish, 0);
        EXPECT_EQ(handlesOverFinish, 0) << "frames a handle was drawn over Finish";
        EXPECT_EQ(handlesRefused, 0);
        EXPECT_EQ(grabbed, 0) << "frames a handle was held under the pressed Finish button";
    }
    Screen::Reset();
}

TEST(AutoplayCommandLine, BadLevelRangesAreRejected) {
    struct Row {
        const char* text;
        bool ok;
        int first, last;
    } rows[] = {
        {"1-12", true, 1, 12}, {"3", true, 3, 3},      {"2-2", true, 2, 2},    {"0-3", false, 0, 0},
        {"3-1", false, 0, 0},  {"a-b", false, 0, 0},   {"", false, 0, 0},      {"1-", false, 0, 0},
        {"-4", false, 0, 0},   {"1-2-3", false, 0, 0}, {"1 - 2", false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int first = -1, last = -1;
        std::string error;
        EXPECT_EQ(AutoplaySetup::ParseLevels(row.text, first, last, error), row.ok) << error;
        if (row.ok) {
            EXPECT_EQ(first, row.first);
            EXPECT_EQ(last, row.last);
        } else {
            EXPECT_NE(error.find("--levels"), std::string::npos);
        }
    }
}

TEST(AutoplayCommandLine, TheProgramRefusesBadOptions) {
    for (const char* args : {"--headless --autoplay --levels 5-2", "--headless --sloppy",
                             "--headless --levels 1-2", "--headless --autoplay --levels x",
                             "--headless --level 0", "--headless --level twelve"}) {
        SCOPED_TRACE(args);
        ProgramRun r = Posegame(args, true);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("posegame: "), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace pg::test
