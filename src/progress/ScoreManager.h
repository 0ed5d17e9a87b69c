#pragma once
// The score keeper of the game scene. Members named here are relied on by the game flow and
// the posing characters; extend, do not rename.
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

class Animator;
class PlayerController;
class RectTransform;
class Text;

class ScoreManager : public Component, public Slot<ScoreManager> {
    PG_COMPONENT(ScoreManager)
public:
    // A star along the progress bar; its threshold is also its place on the bar.
    struct Star {
        static constexpr const char* kTypeName = "Star";
        static void Reflect(Reflector<Star>& r);
        float percentage = 0.0f;
        Ref<RectTransform> rectTransform;
        Ref<Animator> animator;
        bool earned = false;
    };

    static void Reflect(Reflector<ScoreManager>& r);

    static int level;
    static int score;
    static bool usingStars;

    // The balance of the live keeper. Setting it shows it; only LevelComplete, GameOver and
    // a purchase store it.
    static int Coins();
    // The stored "Level", read as 1 when absent or below 1: every reader of the level
    // agrees on the level a factory reset leaves.
    static int StoredLevel();
    static void SetCoins(int value);

    void Awake() override;
    void OnDestroy() override;

    void StartGame();
    // Combines the characters' pose accuracy into progress and stars. The last star also
    // needs every judged part within its ring's tolerance: an average lets one limb left
    // half-way hide behind the exact ones.
    void UpdateScore();
    // Every judged part of every character sits within its limbTolerance (its ring green).
    bool EveryPartWithinTolerance() const;
    // Raises the level number and stores it with the coins.
    void LevelComplete();
    void GameOver();
    // Coins a win pays: the levels hold few coin pieces, so a player who wins with two stars
    // reaches the first upgrade within a few levels.
    static int WinReward(int stars);
    // Adds the reward for the stars earned now to the balance and returns it.
    int AwardWin();
    // The progress the last star asks for; 1 when there are no stars.
    float ThreeStarProgress() const;
    // The progress a character's accuracy must reach, in a level of `characters`, for the
    // level to reach the last star when every character does.
    float ThreeStarAccuracy(int characters) const;
    void GetPlayerControllers();
    void InitializeStars();
    void UpdateStars(float progress);
    void EarnStar(Star& star);
    void LoseStar(Star& star);
    void Score(int scoreAmount);

    int _coins = 0;
    int levelScore = 0;
    int highScore = 0;
    int levelScoreRequired = 0;
    Ref<Text> scoreText;
    Ref<Text> coinsText;
    std::vector<Ref<PlayerController>> playerControllers;
    std::vector<Star> stars;
    int starsEarned = 0;
    // The finish button is shown: the progress is above minCompletionProgress. It hides
    // again when the progress falls back.
    bool finishButton = false;
    float minCompletionProgress = 0.7f;
    // Added to the summed accuracy before averaging, so a near-perfect pose fills the bar.
    static constexpr float progressHeadStart = 0.05f;
    float accuracy = 0.0f;
};

}  // namespace pg
