#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "tools/PlayerEye.h"

namespace pg {

class Camera;
class Engine;
class PlayManager;
class PlayerController;
class GameObject;
class Transform;

// Plays levels the way a player would: taps on the play button, drags every handle with
// pointer events until the pose matches the picture, taps the finish button and waits for
// the verdict. It runs the frames itself, on the headless runner's fixed step. Any frame may
// reload the scene, so nothing of the scene is kept across a frame but handles (Ref), which
// are resolved again after it.
class Autoplay {
public:
    struct Options {
        // Leaves the worst limb half-way to its goal: the standing foot of a one-leg pose,
        // otherwise the limb that starts farthest from its goal.
        bool sloppy = false;
        // Steers the courses from what the screen shows (PlayerEye) instead of the course's
        // layout; the posing stays the same.
        std::optional<PlayerEye::Options> playerEye;
        // The finished poses must hold under physics, whatever cohort the install drew; a
        // cohort named on the command line keeps its own setting.
        bool forceBalancing = true;
        // Answers the consent banner at start-up, as a tap on Accept (true) or Decline would;
        // unset leaves it up, as a player who has not answered yet sees it.
        std::optional<bool> consent;
        // Presses a button in its middle, as a player would, instead of at its point farthest
        // from every handle.
        bool pressMiddle = false;
        // Measures each posing level for the level table (Result::TableLine).
        bool levelTable = false;
        // Frames one level may take, from the game-scene load to the verdict.
        long frameBudget = 60L * 90;
        // Measurement hooks for the benchmark: the CPU seconds of every frame, and the moment
        // the level first takes input (start pose up, before the play tap).
        std::function<void(double)> onFrame;
        std::function<void()> onInteractive;
        // Runs after every frame (the window build presents it).
        std::function<void()> afterFrame;
    };

    struct Result {
        int level = 0;
        bool won = false;
        bool missing = false;
        int stars = 0;
        float accuracy = 0.0f;
        // Coins the steering took on a course level.
        int coins = 0;
        // The level was a course (its board took steering).
        bool course = false;
        std::string reason;
        // How the run went where it left the player's path (shown on stderr).
        std::vector<std::string> notes;
        // The result line: "level N: won stars=S accuracy=A coins=C" or
        // "level N: lost reason=R".
        std::string Line() const;

        // The level table's measures of the pose asked for (with Options::levelTable).
        // The start pose's distance from the goal, summed over the characters (m).
        float startDistance = 0.0f;
        // Judged parts that start farther than a ring's reach from their goal.
        int partsToMove = 0;
        // The accuracy before anything moved: what the bar shows at the first touch.
        float startAccuracy = 0.0f;
        // How far inside its support the weight stands once posed (m), the least over the
        // characters: the lower foot when one is lifted, the span of both feet otherwise, each
        // widened by the slack the balance forgives; negative is outside.
        float stanceMargin = 0.0f;
        std::string TableLine() const;
    };

    // The generated courses are drawn from a fixed seed while an autoplay lives, so a run
    // (and the native and browser builds' runs) can be replayed.
    Autoplay(Engine& engine, Options options);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Plays one level from a fresh attempt. The build list must be loaded.
    Result PlayLevel(int level);
    long framesRun() const { return frames_; }
    // The levels after this play with these (a margin search raises the reaction time).
    Options& options() { return options_; }

private:
    void AnswerConsent(bool accept);
    struct Goal {
        Vec3 root{0.0f};
        std::vector<Vec3> bodyParts;
    };
    // One handle of one character.
    struct Item {
        Ref<PlayerController> pc;
        size_t index;
    };
    // What a drag works on, resolved for the current frame.
    struct Dragged {
        PlayerController* pc = nullptr;
        Camera* camera = nullptr;
        Transform* bone = nullptr;
    };
    class LevelFailed;

    // The level's play manager; the attempt ends when the game scene is gone.
    static PlayManager& LivePlay();
    void Step(int frames = 1);
    void StepUntil(const std::function<bool()>& done, long limit, const char* reason);
    void Boot();
    void Pointer(int kind, Vec2 at);
    bool Tap(const Ref<GameObject>& button, const char* what, Result& result);
    void PoseAll(Result& result);
    float DragHandle(const Item& item, const Vec3& aim, bool correct);
    Dragged Resolve(const Item& item, Vec2 finger);
    Vec3 GoalOf(PlayerController* pc, size_t index) const;
    Vec3 BoneOf(PlayerController* pc, size_t index) const;
    bool IsStandingFoot(PlayerController* pc, size_t index) const;
    int WorstLimb(const std::vector<Item>& order, const std::vector<size_t>& limbs) const;
    float LevelAccuracy() const;
    static void MeasureStart(Result& result);
    static void MeasureStance(Result& result);
    void AwaitVerdict();
    void ReadRiders();
    void SteerTowardsBestLane();
    void SteerByEye();
    static bool PromptWaiting();
    void SlideTo(float lane);
    std::string DeathReason() const;

    Engine& engine_;
    Options options_;
    bool booted_ = false;
    long frames_ = 0;
    long levelStart_ = 0;
    std::vector<Goal> goals_;
    // The riders' body parts as (x from the board's middle, height above the ground), and each
    // rider's hips' x from the board's middle, read when the course starts.
    std::vector<Vec2> silhouette_;
    std::vector<float> riderCentres_;
    // The lane the last steering drag asked for.
    float steeredLane_ = 0.0f;
    bool fingerDown_ = false;
    Vec2 finger_{0.0f};
    std::unique_ptr<PlayerEye> eye_;
};

}  // namespace pg
