#pragma once
// The play controller of one attempt. Members named here are relied on by the posing
// characters; extend, do not rename.
#include <string>
#include <vector>

#include "flow/LevelEndPanel.h"
#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

class Animator;
class Button;
class Camera;
class CameraController;
class Image;
class PlayerController;
class RectTransform;
class Rigidbody;
class SkipButton;

// A box on screen in pixels, y up.
struct ScreenBox {
    Vec2 lo{0.0f}, hi{0.0f};
};

// One attempt at one level, from the load of the game scene to the win or the failure;
// every attempt ends with the game scene loaded again, which makes a fresh one.
class PlayManager : public Component, public Slot<PlayManager> {
    PG_COMPONENT(PlayManager)
public:
    enum class LevelLoadingMode { DoNotLoad = 0, Repeat = 1, LoadLast = 2 };
    PG_ENUM_NAMES(LevelLoadingMode, LevelLoadingMode::DoNotLoad, LevelLoadingMode::Repeat,
                  LevelLoadingMode::LoadLast)

    static void Reflect(Reflector<PlayManager>& r);

    static bool gameOver;
    static bool balancing;
    static AnimationCurve ProgressCurve;
    static int reloadSceneIndex;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    void StartGame();
    void FinishPose();
    // Once per attempt: a second call (two bodies crossing the finish line) does nothing.
    void LevelComplete();
    void PlayerDied();
    // An obstacle struck a character: the failure card names it rather than the fall.
    void ObstacleHit();
    // What a death from now on is put down to; the cause before a death stands.
    void NoteFailCause(FailReason reason);
    // A balance check failed for this reason; a cause already noted (a block, the water)
    // stands, since the tilt followed from it.
    void NoteBalanceLost(FailReason reason);
    // With the Kick upgrade the first obstacle a character strikes on a course flies off
    // instead of killing; true when it did. One kick an attempt (UpgradeManager::KicksFor).
    bool KickAway(GameObject* obstacle);
    void GameOver();
    void Revive();

    // Build index of the level scene for a level number, or -1 when there is none to load.
    // Level 0 (no stored level, after a factory reset) plays as level 1.
    static int LevelSceneIndexFor(LevelLoadingMode mode, int level, int buildCount,
                                  int firstRepeatableLevel);

    // The handle button nearest the pointer (pixels), under kPickRadius points away, over every
    // character; ties keep the earlier one. Null when none is near enough.
    Button* NearestHandle(const Vec2& pointer, PlayerController** owner) const;
    // Points, so a fingertip reaches as far at any pixel density.
    static constexpr float kPickRadius = 100.0f;
    // True when a press there belongs to something drawn over the characters (a button, a
    // panel, an advert) rather than to a handle.
    bool PressTakenAbove(const Vec2& pointer) const;
    // On screen (px, y up): each character's body as it stands, head, hands and feet with
    // their size; and the pose picture with its caption.
    std::vector<ScreenBox> CharacterScreenRects() const;
    ScreenBox PoseFrameScreenRect() const;

    // Handles may be picked: the pose is not handed over to its copies and the attempt runs.
    bool PoseCanChange() const;

    void SaveObjectPositions();
    void RestoreObjectPositions();
    void CapturePoseImage();
    // Where the picture's camera stands so the characters' points fill most of its height,
    // keeping its rotation; `figureShare` gets the part of the height they take.
    static Vec3 FramingPosition(const std::vector<Vec3>& points, const Quat& rotation,
                                float fovDegrees, float aspect, float* figureShare);
    // Handles show once the game has started and the start pose is set: before that they
    // would sit on the goal pose and give the answer away.
    void RevealHandles();
    bool handlesReady = false;

    std::vector<Ref<PlayerController>> playerControllers;
    Ref<CameraController> cameraController;
    // Taken from the camera rig when created; the main camera in a scene without a rig.
    Ref<Camera> mainCamera;
    TemplateRef levelCompleteConfettiTemplate;
    Ref<Animator> gameCanvasAnimator;
    Ref<SkipButton> skipButton;
    AnimationCurve _progressCurve;
    Ref<Image> poseImage;
    // The picture's frame; it goes where no character's reach does (PlacePoseFrame).
    Ref<RectTransform> poseFrame;
    // In the game canvas's units: the room kept between the lowest handle and the top of what
    // the safe area lifts (a handle ring and a gap), and at the top for the HUD and a ring.
    float poseBottomClearance = 120.0f;
    float poseTopReserve = 440.0f;
    // The dots on the second character's handles, so a pair's handles tell apart.
    Color pairHandleColor{1.0f, 0.62f, 0.1f, 1.0f};
    LevelLoadingMode levelLoadingMode = LevelLoadingMode::DoNotLoad;
    int firstRepeatableLevel = 2;
    int levelSceneIndex = 0;
    float nextLevelTimeDelay = 2.0f;
    EventList OnPoseImageTaken;
    EventList OnLevelLoad;
    bool levelComplete = false;
    bool gameStarted = false;
    float timeSinceSkipShown = 0.0f;
    float skipButtonDisplayTime = 30.0f;
    float skipButtonRetryTime = 10.0f;
    Ref<GameObject> finishButton;
    int totalLevels = 0;
    bool playerDied = false;
    bool reviveTried = false;
    bool waitingForLevelComplete = false;
    // FinishPose gave the pose to the physical copies; a revive gives it back.
    bool poseHandedOver = false;
    float maxLevelCompleteWaitTime = 5.0f;
    // A beat of slow motion as the pose is handed to physics, while its balance is judged:
    // the game's time runs at this scale for this many real seconds (0 for none).
    float judgeSlowMotionScale = 0.4f;
    float judgeSlowMotionSeconds = 0.7f;
    // A fall on a posing level plays out slowed before its card covers it: the tumble is the
    // moment worth watching. Real seconds; 0 for the card at once.
    float fallSlowMotionScale = 0.35f;
    float fallSlowMotionSeconds = 1.0f;
    Ref<LevelEndPanel> endPanel;
    FailReason failReason = FailReason::Fell;
    int kicksLeft = 0;
    std::vector<Ref<Rigidbody>> levelObjectRigidbodies;
    std::vector<Vec3> levelObjectPoses;
    std::vector<Quat> levelObjectRots;
    // What a kick changes on a loose body, put back with its place.
    struct LevelObjectState {
        Ref<Transform> parent;
        std::string tag;
        bool kinematic = false;
        bool gravity = true;
    };
    std::vector<LevelObjectState> levelObjectStates;
    // A course root or the steered board at load: a revive on a course starts the ride again
    // from here, every piece where it was against the finish line.
    struct RidePiece {
        Ref<Transform> transform;
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
    };
    std::vector<RidePiece> ridePieces;

private:
    bool CanShowSkipButton();
    // The characters' head, hip, hands and feet in world space.
    std::vector<Vec3> CharacterPoints() const;
    // Puts the picture, at the biggest size that fits, where it covers no character's reach
    // (the target and start poses' points) nor the body as it stands, nor the win's card.
    void PlacePoseFrame();
    // Moves the camera so the characters stand above the win's card.
    void FrameWin();
    static std::vector<Vec3> BodyPoints(PlayerController* pc, bool shown);
    ScreenBox ScreenRectOf(const std::vector<Vec3>& points, float worldMargin) const;
    // Metres past the joint centres: a head's or a hand's size, and a limb's stretch further.
    static constexpr float kBodyMargin = 0.15f;
    static constexpr float kReachMargin = 0.25f;
    // Game canvas units kept at the top for the HUD and at the sides.
    static constexpr float kPoseFrameTop = 330.0f;
    static constexpr float kPoseFrameSide = 30.0f;
    std::vector<std::vector<Vec3>> reach_;
    float poseFrameScale_ = 0.0f;
    void TintPairHandles();
    void CloseSkipOffer();
    void StartCourse();
    void PickHandle();
    // Keeps the characters clear of what the banners lift (see the definition), through the
    // camera's follow offset; measured from the pose as the level loads.
    void LiftPoseArea();
    void MeasurePoseArea();
    // Where a point would be on screen (y, px) without the lift.
    float UnliftedScreenY(const Vec3& world, float* depth) const;
    float LiftedScreenY(float unlifted) const;
    float BottomUiTop(float* scale) const;
    float poseLow_ = 1e9f, poseTop_ = -1e9f, poseDepth_ = 0.0f;
    float poseLift_ = 0.0f, poseShrink_ = 1.0f, poseShift_ = 0.0f;
    Vec3 poseLiftOffset_{0.0f};
    Routine LoadLevel();
    Routine WaitForLevelComplete();
    Routine JudgeSlowMotion();
    Routine FallSlowMotion();
    void BeginSlowMotion(float scale);
    void EndSlowMotion();
    // What follows a death once the tumble has been watched: the revive offer or the card.
    void AfterDeath();
    Routine NextLevel();

    bool slowMotion_ = false;
    float slowMotionScale_ = 1.0f;
    RoutineHandle judgeSlowMotion_;
    float stepBeforeSlowMotion_ = 0.0f;
};

}  // namespace pg
