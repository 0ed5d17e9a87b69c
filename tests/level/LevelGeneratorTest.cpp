/*
 * Checks how a level's obstacle course is drawn, stored as text in the settings, and read back on
 * the next attempt. A test sets the level, optionally stores a layout, loads a small scene whose
 * generator runs on its first frame, then inspects the placed obstacles and the settings.
 * Unloading that scene while the settings stay makes the next attempt behave like a retry. An
 * empty generatedLevelCode after an attempt means that the stored layout was used, a filled one
 * that a new layout was drawn. The last test works on the layout text alone, without a scene.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <random>

#include "LevelFixture.h"
#include "flow/GameController.h"
#include "flow/SettingKeys.h"
#include "level/LevelGenerator.h"
#include "level/LevelLayout.h"

namespace pg {
namespace {

class LevelGeneratorTest : public test::LevelTest {
protected:
    // A level scene with a ground (under a parent scaled in z when parentScale is given) and
    // four obstacle templates. The generator runs on the first frame.
    LevelGenerator* Attempt(int level, float parentScale = 3.0f, bool force = false) {
        // Set before the scene loads, because the generator reads the level on its first frame.
        ScoreManager::level = level;
        // Ground is a child of Track, so parentScale stretches the course. At ground length 100
        // the end lies at z 74.04 with a scale of 1 and at 174.04 with 3. Of the four templates, 0
        // and 2 swing while 1 and 3 slide.
        std::string json = R"({"objects": [
          {"id": 1, "name": "Track", "scale": [1, 1, )" +
                           std::to_string(parentScale) + R"(]},
          {"id": 2, "name": "Ground", "parent": 1, "position": [0, -0.5, 0],
           "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane"}}]},
          {"id": 3, "name": "Generator", "components": [{"type": "LevelGenerator", "fields": {
            "forceGenerate": )" +
                           std::string(force ? "true" : "false") + R"(,
            "ground": {"ref": 2},
            "obstacleTemplates": [{"template": "templates/level/SwingingObstacle.json"},
                                  {"template": "templates/level/SlidingObstacle.json"},
                                  {"template": "templates/level/SwingingObstacle.json"},
                                  {"template": "templates/level/SlidingObstacle.json"}]}}]}
        ]})";
        // The counter gives each attempt its own scene file name.
        scene = LoadScene(json, "level" + std::to_string(++attempts) + ".json");
        RunFrames(1);
        auto generators = FindObjectsOfType<LevelGenerator>();
        return generators.empty() ? nullptr : generators.back();
    }
    void EndAttempt() {
        // Without this the next attempt would find two generators and two objects named Ground, as
        // the lookups go by type and name.
        engine->scenes().UnloadScene(scene);
        scene = nullptr;
    }
    std::vector<float> PlacedZ(const LevelGenerator* g) {
        std::vector<float> z;
        // Entries whose obstacle has since been destroyed are skipped. The positions are world
        // positions, so they include any movement of the track.
        for (const auto& o : g->placed())
            if (o.get()) z.push_back(o->transform()->position().z);
        return z;
    }
    void Store(int level, const std::string& obstacles, const std::string& positions,
               float length = 100.0f) {
        // The four keys make up one layout. The level key ties it to a level: a layout stored for
        // another level is replaced, as the attempt at level 2 further down shows.
        settings().SetInt(SettingKeys::kGeneratedLevel, level);
        settings().SetString(SettingKeys::kLevelObstacles, obstacles);
        settings().SetString(SettingKeys::kLevelPositions, positions);
        settings().SetFloat(SettingKeys::kLevelGroundLength, length);
    }
    Scene* scene = nullptr;
    int attempts = 0;
};

TEST_F(LevelGeneratorTest, UnscaledGroundFitsNoObstacleAndTriesAgainNextAttempt) {
    LevelGenerator* g = Attempt(5, 1.0f);
    ASSERT_TRUE(g);
    GameObject* ground = GameObject::Find("Ground");
    EXPECT_NEAR(ground->transform()->localScale().z, 10.0f, 1e-5f);
    EXPECT_NEAR(ground->transform()->position().z, 25.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ground->transform()->position().y, -0.5f) << "x and y stay";
    EXPECT_TRUE(g->placed().empty()) << "end z 74.04: 65 is not below 54.04";
    // An empty obstacle text counts as no layout. Although level and length are stored, the next
    // attempt therefore draws again.
    EXPECT_EQ(settings().GetString(SettingKeys::kLevelObstacles), "");
    EXPECT_EQ(settings().GetInt(SettingKeys::kGeneratedLevel), 5);
    EXPECT_FLOAT_EQ(settings().GetFloat(SettingKeys::kLevelGroundLength), 100.0f);
}

TEST_F(LevelGeneratorTest, ScaledGroundGetsTwoObstaclesAndTheSameLayoutOnTheNextAttempt) {
    LevelGenerator* g = Attempt(1);
    ASSERT_TRUE(g);
    std::vector<float> z = PlacedZ(g);
    ASSERT_EQ(z.size(), 2u) << "end z 174.04: 65, then 125 + r, and the next is past 154.04";
    EXPECT_FLOAT_EQ(z[0], 65.0f);
    // The second obstacle stands 60 plus a random offset after the first, the offset running from
    // -level/7.5 to 7. At level 1 that gives 65 + 60 - 0.133 = 124.867 up to 132. A third would
    // need at least 184.7, beyond the limit of 154.04.
    EXPECT_GE(z[1], 125.0f - 1.0f / 7.5f - 1e-4f);
    EXPECT_LE(z[1], 132.0f + 1e-4f);
    const std::string code = settings().GetString(SettingKeys::kLevelObstacles);
    const std::string positions = settings().GetString(SettingKeys::kLevelPositions);
    EXPECT_EQ(code, g->generatedLevelCode);
    EXPECT_EQ(positions, g->generatedObstaclePositions);
    // Each entry ends with its own slash, the last one included, and a whole number is written
    // without decimals.
    EXPECT_EQ(positions.substr(0, 3), "65/");
    // Obstacles keep their template's own x, y and rotation.
    GameObject* first = g->placed()[0].get();
    EXPECT_TRUE(first->name().rfind("Swinging", 0) == 0 || first->name().rfind("Sliding", 0) == 0);
    // The expected height depends on which template was drawn: the swinging one hangs at 3.2, the
    // sliding one stands at 0.
    float templateY = first->name().rfind("Swinging", 0) == 0 ? 3.2f : 0.0f;
    EXPECT_FLOAT_EQ(first->transform()->position().y, templateY);
    std::vector<std::string> names;
    for (const auto& o : g->placed())
        names.push_back(o->name());
    EndAttempt();

    // Same level, so this attempt must read the settings written by the first one.
    LevelGenerator* again = Attempt(1);
    EXPECT_EQ(PlacedZ(again), z) << "reloaded exactly";
    std::vector<std::string> againNames;
    for (const auto& o : again->placed())
        againNames.push_back(o->name());
    EXPECT_EQ(againNames, names) << "the same templates";
    EXPECT_EQ(settings().GetString(SettingKeys::kLevelObstacles), code);
    EXPECT_TRUE(again->generatedLevelCode.empty()) << "loading builds no new layout";
    EndAttempt();

    LevelGenerator* next = Attempt(2);
    EXPECT_EQ(settings().GetInt(SettingKeys::kGeneratedLevel), 2);
    EXPECT_EQ(next->generatedLevelCode, settings().GetString(SettingKeys::kLevelObstacles));
    EXPECT_FALSE(next->generatedLevelCode.empty()) << "a new layout for the next level";
}

TEST_F(LevelGeneratorTest, ObstaclesRideAlongWithTheGroundsParentAtTheirOwnSize) {
    LevelGenerator* g = Attempt(1);
    ASSERT_TRUE(g);
    std::vector<float> z = PlacedZ(g);
    ASSERT_EQ(z.size(), 2u);
    // The track is moved as a whole, and the obstacles must shift by the same 40 units, which
    // shows that they hang below it.
    GameObject::Find("Track")->transform()->SetPosition({0.0f, 0.0f, -40.0f});
    std::vector<float> moved = PlacedZ(g);
    ASSERT_EQ(moved.size(), 2u);
    for (size_t i = 0; i < z.size(); ++i) {
        EXPECT_NEAR(moved[i], z[i] - 40.0f, 1e-3f);
        // The track is stretched by 3 in z, so a world scale of 1 means the obstacle's own scale
        // makes up for it.
        Vec3 size = g->placed()[i]->transform()->lossyScale();
        EXPECT_NEAR(size.z, 1.0f, 1e-4f) << "the track's stretch does not reach the obstacle";
    }
}

TEST_F(LevelGeneratorTest, StoredLayoutsLoadEntryByEntry) {
    struct Case {
        const char* obstacles;
        const char* positions;
        std::vector<float> z;
        bool regenerates;  // too short a text is no layout at all
    };
    const Case cases[] = {
        {"3/0/", "65/128.5/", {65.0f, 128.5f}, false},
        {"3/", "65/", {65.0f}, false},
        {"/", "65/", {}, true},
        {"", "", {}, true},
    };
    // Stored level and played level are both 7, so only the text decides whether the layout is
    // used.
    for (const Case& c : cases) {
        Store(7, c.obstacles, c.positions, 100.0f);
        LevelGenerator* g = Attempt(7);
        if (c.regenerates) {
            EXPECT_FALSE(g->generatedLevelCode.empty()) << c.obstacles;
        } else {
            // Compared exactly: a stored position must come back as the very same float.
            EXPECT_EQ(PlacedZ(g), c.z) << c.obstacles;
            EXPECT_EQ(settings().GetString(SettingKeys::kLevelObstacles), c.obstacles);
        }
        EndAttempt();
    }
    std::string problem;
    for (const char* text : {"/", ""}) {
        // The parser itself accepts both texts as a layout with no entries. Drawing a new course
        // for them is the generator's decision.
        auto entries = LevelLayout::Parse(text, "", 4, {}, problem);
        ASSERT_TRUE(entries) << text;
        EXPECT_TRUE(entries->empty()) << text;
    }
}

// Level 3 on the fixture's ground: entries from 65 to before 154.04, 59.6 apart at least, so
// two at most.
TEST_F(LevelGeneratorTest, MalformedOrOutOfBoundsLayoutsAreDiscardedWithTheKeyNamedAndRegenerated) {
    std::string thousand, thousandSpot, thousandApart;
    // Two long texts with a thousand entries each, one with every position at 65 and one with
    // steps of 10. Both already break the spacing rule at entry 1.
    for (int i = 0; i < 1000; ++i) {
        thousand += "0/";
        thousandSpot += "65/";
        thousandApart += std::to_string(65 + 10 * i) + "/";
    }
    struct Case {
        std::string obstacles;
        std::string positions;
        // Matched against the log right after the opening quote of the key, so a case can go on
        // past the closing quote to pin the reason too.
        const char* key;
        float length = 100.0f;
    };
    // Level 3 allows a spacing of 60 - 3/7.5 = 59.6. From 65 to 124.5 is 59.5 and is refused,
    // while 124.6 is kept in the next test. The three entries at 65, 125 and 185 are spaced widely
    // enough, so there it is the count that is refused.
    const Case cases[] = {
        {"4/", "65/", "Level_Obstacles"},  // four templates: 4 is out of range
        {"-1/", "65/", "Level_Obstacles"},
        {"x/0/", "65/70/", "Level_Obstacles"},
        {"1/22", "65/70/", "Level_Obstacles"},  // an entry without its "/"
        {"0/1/", "65/", "Level_Positions"},     // fewer positions than obstacles
        {"0/", "6,5/", "Level_Positions"},
        {"0/", "-3/", "Level_Positions"},
        {"0/", "nan/", "Level_Positions"},
        {"0/", "inf/", "Level_Positions"},
        {"0/", "1e39/", "Level_Positions"},
        // Read no further than the second entry.
        {thousand, thousandSpot, "Level_Positions\": entry 1 at 65 is closer than"},
        {thousand, thousandApart, "Level_Positions\": entry 1 at 75 is closer than"},
        {"0/0/0/", "65/125/185/", "Level_Obstacles\": more than 2 entries"},
        {"0/", "0/", "Level_Positions\": entry 0 at 0 is outside the course"},  // the start line
        {"0/", "64.9/", "Level_Positions"},
        {"0/", "154.04/", "Level_Positions"},  // the last 20 of the ground stay clear
        {"0/1/", "65/124.5/", "Level_Positions\": entry 1 at 124.5 is closer than"},
        {"0/1/", "125/65/", "Level_Positions"},  // out of order
        {"0/", "65/", "Level_Ground Length\" 1e+30 is outside 1 to 100", 1e30f},
        {"0/", "65/", "Level_Ground Length", 100.5f},
        {"0/", "65/", "Level_Ground Length", INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacles.substr(0, 20) + " + " + c.positions.substr(0, 20) + " on " +
                     std::to_string(c.length));
        // Cleared for each case, so that a discard logged by an earlier one cannot satisfy the
        // check.
        log->Clear();
        Store(3, c.obstacles, c.positions, c.length);
        LevelGenerator* g = Attempt(3);
        ASSERT_TRUE(g);
        EXPECT_TRUE(log->ContainsSubstring(std::string("stored layout discarded, \"") + c.key))
            << testing::PrintToString(log->Lines());
        // A fresh course at level 3 has exactly two obstacles: the second lies between 124.6 and
        // 132, and a third would start at 184.2 or later, past 154.04.
        EXPECT_EQ(PlacedZ(g).size(), 2u) << "a fresh layout";
        EXPECT_EQ(settings().GetString(SettingKeys::kLevelObstacles), g->generatedLevelCode);
        // The length is written anew with the layout, so a bad stored value such as 1e30 does not
        // survive.
        EXPECT_FLOAT_EQ(settings().GetFloat(SettingKeys::kLevelGroundLength), 100.0f);
        EndAttempt();
    }
}

// The bounds admit every course the generator draws: the closest spacing at the course's
// ends, and a shorter ground with its shorter course.
TEST_F(LevelGeneratorTest, LayoutsAtTheEdgeOfTheBoundsAreKept) {
    struct Case {
        const char* obstacles;
        const char* positions;
        float length;
        std::vector<float> z;
    };
    // The first case has exactly the smallest spacing, the second stops just short of the limit of
    // 154.04. The third has a shorter ground: at length 70 the end lies at 114.04, less the 20
    // kept clear.
    const Case cases[] = {
        {"0/1/", "65/124.6/", 100.0f, {65.0f, 124.6f}},
        {"0/1/", "65/154.03/", 100.0f, {65.0f, 154.03f}},
        {"2/", "65/", 70.0f, {65.0f}},  // its course ends at 94.04
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positions);
        log->Clear();
        Store(3, c.obstacles, c.positions, c.length);
        LevelGenerator* g = Attempt(3);
        ASSERT_TRUE(g);
        EXPECT_FALSE(log->ContainsSubstring("discarded"));
        EXPECT_EQ(PlacedZ(g), c.z);
        EXPECT_TRUE(g->generatedLevelCode.empty()) << "kept, not drawn again";
        EndAttempt();
    }
    // Whatever the generator writes, its own check must accept. Each round forces a new course and
    // then loads it without force, for levels 1 to 191 in steps of 10.
    for (int seed = 0; seed < 20; ++seed) {
        // A different seed each round varies the offsets, not just the level.
        Engine::instance->random().Seed(static_cast<uint64_t>(seed));
        const int level = 1 + seed * 10;  // up to the closest spacing of all, 40 from level 150
        Attempt(level, 3.0f, true);
        EndAttempt();
        log->Clear();
        LevelGenerator* again = Attempt(level);
        EXPECT_FALSE(log->ContainsSubstring("discarded")) << level;
        EXPECT_TRUE(again->generatedLevelCode.empty()) << level;
        EndAttempt();
    }
}

TEST_F(LevelGeneratorTest, WithoutInitialisationTheStoredLayoutsLevelIsPlayed) {
    // The game controller is left asleep: only its switch matters here.
    GameObject* holder = GameObject::Create("Game Controller");
    holder->SetActive(false);
    auto* controller = holder->AddComponent<GameController>();
    controller->doNotInitialize = true;
    // The instance is set by hand because the sleeping controller does not run. It is cleared
    // again below before anything is checked.
    GameController::instance = controller;
    // Level 9 is stored while level 1 is asked for, and the generator must change the level to 9.
    // At 80.25 the obstacle is also clearly not a fresh one, which would start at 65.
    Store(9, "1/", "80.25/");
    LevelGenerator* g = Attempt(1);
    GameController::instance = nullptr;
    EXPECT_EQ(ScoreManager::level, 9);
    EXPECT_EQ(PlacedZ(g), std::vector<float>{80.25f});
}

TEST_F(LevelGeneratorTest, ForceGenerateAlwaysDrawsANewLayoutAndSaysSo) {
    // This layout is valid and has a single obstacle, so finding two afterwards shows that it was
    // set aside.
    Store(4, "0/", "65/");
    LevelGenerator* g = Attempt(4, 3.0f, true);
    EXPECT_TRUE(log->ContainsSubstring("Force Generate is on, it should be off before building"));
    EXPECT_EQ(PlacedZ(g).size(), 2u);
    EXPECT_EQ(settings().GetString(SettingKeys::kLevelObstacles), g->generatedLevelCode);
}

// A run's seed fixes each level's course: it is the one an independent model of the draws
// gives (SplitMix64 from the run's seed mixed with the level, its own mapping to ranges), the
// same on every attempt, and another level's differs.
TEST_F(LevelGeneratorTest, TheRunsSeedDrawsTheModelledCourseForEachLevel) {
    Engine::instance->random().Seed(1234u);
    // The state is taken by reference and moves on with each call, so the order of the calls below
    // is the order of the draws.
    auto mix = [](uint64_t& s) {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // Seed and level are mixed into one state, and the first output from it starts the level's own
    // stream. The result therefore depends on these two numbers and not on what was drawn before.
    uint64_t seedState = 1234u ^ (7u * 0xD1B54A32D192ED03ull);
    uint64_t model = mix(seedState);
    // The draws run in a fixed order: first template, offset of the second obstacle, second
    // template. The first position takes no draw, as it is fixed at 65. An extra draw in the
    // generator would shift all later ones.
    const int first = static_cast<int>(mix(model) % 4u);
    const float lo = -7.0f / 7.5f;
    // Shifting by 40 keeps the top 24 bits, and dividing by 2^24 gives a value from 0 up to but
    // not including 1. A float holds 24 bits exactly, so nothing is rounded up to 1.
    const float u = static_cast<float>(mix(model) >> 40) / 16777216.0f;
    // At level 7 lo is -0.933. A draw of u = 0.5 would give an offset of 3.033 and a position of
    // 128.033.
    const float secondZ = 65.0f + (lo + u * (7.0f - lo)) + 60.0f;
    const int second = static_cast<int>(mix(model) % 4u);

    std::string layout;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // Both attempts force a new course, so equal results come from the seed and not from the
        // stored text.
        LevelGenerator* g = Attempt(7, 3.0f, true);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->generatedLevelCode,
                  std::to_string(first) + "/" + std::to_string(second) + "/");
        std::vector<float> z = PlacedZ(g);
        ASSERT_EQ(z.size(), 2u);
        EXPECT_FLOAT_EQ(z[1], secondZ);
        // The first pass has nothing to compare with yet, it only records its positions.
        if (attempt == 1) {
            EXPECT_EQ(g->generatedObstaclePositions, layout);
        }
        layout = g->generatedObstaclePositions;
        EndAttempt();
    }
    // The seed is unchanged here, so the level alone must make the difference.
    LevelGenerator* other = Attempt(8, 3.0f, true);
    ASSERT_TRUE(other);
    EXPECT_NE(other->generatedObstaclePositions, layout);
}

TEST_F(LevelGeneratorTest, LayoutTextKeepsADotWhateverTheLocale) {
    // A locale with a decimal comma, where one is installed; the text must not follow it.
    std::locale saved;
    const char* cSaved = std::setlocale(LC_ALL, nullptr);
    // Copied into a string at once, because a later setlocale call may overwrite the text that the
    // returned pointer refers to.
    std::string cLocale = cSaved ? cSaved : "C";
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"}) {
        // Constructing a locale that is not installed throws, and the loop then tries the next
        // name. If none is installed, the locale stays as it was.
        try {
            std::locale::global(std::locale(name));
            std::setlocale(LC_ALL, name);
            break;
        } catch (const std::runtime_error&) {
        }
    }
    std::string obstacles, positions;
    // One call extends both texts, which keeps the template numbers and the positions in step.
    LevelLayout::Append(obstacles, positions, 3, 128.5f);
    LevelLayout::Append(obstacles, positions, 0, 125.3f);
    LevelLayout::Append(obstacles, positions, 1, 65.0f);
    EXPECT_EQ(obstacles, "3/0/1/");
    EXPECT_EQ(positions, "128.5/125.3/65/");
    std::string problem;
    // Parsed while the changed locale is still active, so reading is tested as well as writing.
    // The default bounds accept these positions although they are out of order.
    auto entries = LevelLayout::Parse(obstacles, positions, 4, {}, problem);
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // locale changed for later tests.
    std::locale::global(saved);
    std::setlocale(LC_ALL, cLocale.c_str());
    ASSERT_TRUE(entries) << problem;
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[1].z, 125.3f) << "reads back to the same float";
    // The text is as short as it can be while still reading back to the same float, so the stored
    // value has no tail such as 0.100000001.
    EXPECT_EQ(LevelLayout::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(LevelLayout::FormatFloat(131.87654f), "131.87654");
}

}  // namespace
}  // namespace pg
