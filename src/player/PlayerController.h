#pragma once
// The posing controller of one character. Members named here are relied on by the game
// flow (picking, finish, revive, settling test, score); extend, do not rename.
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/CharacterJointSettings.h"
#include "platform/physics/ChildPhysicsEvents.h"

namespace pg {

class Button;
class Camera;
class Canvas;
class CCDIK;
class CharacterJoint;
class Image;
class LimbIK;
class Ragdoll;
class Rigidbody;

class PlayerController : public Component, public ChildPhysicsEvents {
    PG_COMPONENT(PlayerController)
public:
    struct Handle {
        static constexpr const char* kTypeName = "Handle";
        static void Reflect(Reflector<Handle>& r);
        Ref<Transform> target;
        Ref<Button> button;
        Ref<Transform> bodyPart;
        float Zpos = 0.0f;
        Vec3 defaultLocalPosition{0.0f};
        Ref<Image> image;
    };

    // The authored settings of one joint, kept while the posing body has no joints.
    struct CharacterJointInfo {
        static constexpr const char* kTypeName = "CharacterJointInfo";
        static void Reflect(Reflector<CharacterJointInfo>& r);
        static CharacterJointInfo Of(const CharacterJoint& joint);
        // Adds a joint with these settings to jointObject; null when the object is gone.
        CharacterJoint* AddJoint() const;
        Ref<GameObject> jointObject;
        Ref<Rigidbody> connectedBody;
        CharacterJointSettings settings;
    };

    static void Reflect(Reflector<PlayerController>& r);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

    // Posing.
    void SelectHandle(Button* button);
    void FinishPose();
    void OnPoseImageTaken();
    void StartPose();
    void UpdateButtonPositions();
    // Where a handle's button sits in screen pixels (the point picking measures from).
    static Vec2 ButtonScreenPoint(const Handle& h);
    void ShowHandles();
    void HideHandles();
    void SetVisible(bool visible);
    void Enable();
    void Disable();
    void LevelComplete();

    // Accuracy.
    void SetGoalPositions();
    void UpdateAccuracy(bool updatePartnerAccuracy);
    // Stores the per-part distances from the goal and returns their total.
    float MeasureInaccuracy();
    void UpdateRotationWeights();
    // Tints each handle whose part is within limbTolerance of its goal, so the player sees
    // what is still wrong, and ticks (sound and a light pulse) when one comes within it.
    void MarkLimbs();
    // The distance from its goal of the part a handle moves; -1 for none it is judged on.
    // The hips are judged only against a partner: alone, the pose is measured from them.
    float PartInaccuracy(const Handle& h) const;
    // Where a handle's part is judged against, in the world; false for a part not judged.
    bool GoalPoint(const Handle& h, Vec3& goal) const;
    // The allHandles index of the judged part farthest outside limbTolerance, by its share of
    // the tolerance; -1 once every part is within it.
    int FarthestOffHandle() const;
    // How many tolerances that part is off; 0 with none.
    float FarthestOffShare() const;
    // Pulses the farthest-off part's ring and shows its ghost where its goal is on screen;
    // of a pair only the character further off marks, and nothing before the first drag.
    void UpdateMark();
    // The distance within which every judged part may sit and the level still earns the
    // last star: the three-star share of the start pose's distance, split evenly.
    float ThreeStarTolerance() const;

    // The physical body.
    void SaveJointInfo();
    void Ragdoll();
    void AddCharacterJoints();
    void PoseCheck();
    // A lost balance: without balancing (the NoBalancing cohort) nothing is judged.
    void Die();
    // A death whatever the cohort: a block struck on a course is not a balance check.
    void Kill();
    // The hip tilt, in degrees, past which the balance is lost; bought Strength widens it.
    static float BalanceMargin();
    // The body's mass-weighted centre: a raised leg draws it off the hips.
    Vec3 CentreOfMass() const;
    // How far across the screen (m) the weight stands off what holds it up: the lower foot, or
    // the span between the feet when both are down.
    static float SupportOffset(const Vec3& weight, const Vec3& footL, const Vec3& footR);
    // A foot this much higher than the other carries no weight.
    static constexpr float kFootLifted = 0.1f;
    // Weight further than this off the support falls for it, whatever the rest of the pose: a
    // standing foot placed right is within a centimetre, one left half-way 6 cm off or more.
    static constexpr float kSupportSlack = 0.03f;
    void GoLimp();
    void AdjustJointLockers(GameObject* from, GameObject* to);
    void Revive();

    // The limit set GoLimp gives a joint of this name; rows fall back to `previous`.
    static CharacterJointSettings LimpLimitsFor(const std::string& jointName,
                                                const CharacterJointSettings& previous);

    Camera* mainCamera = nullptr;
    std::vector<Handle> handles;
    Handle rootHandle;
    // Index into allHandles; -1 while nothing is dragged (a copy of the record would not see
    // its image retinted).
    int selectedHandle = -1;
    std::vector<Handle> allHandles;
    Ref<Transform> headTarget, footLTarget, footRTarget, handLTarget, handRTarget;
    Ref<Transform> headBone, hipBone, footL, footR, handL, handR;
    Ref<Canvas> canvas;
    // The faint marker at the marked part's goal.
    Ref<Image> ghost;
    // The allHandles index UpdateMark pulses; -1 for none.
    int markedHandle = -1;
    static constexpr float kMarkPulseHz = 1.5f;
    static constexpr float kGhostAlpha = 0.45f;
    std::vector<Ref<LimbIK>> limbIKs;
    Ref<CCDIK> headIK;
    Ref<LimbIK> handLLimbSolver, handRLimbSolver, footLLimbSolver, footRLimbSolver;
    Ref<pg::Ragdoll> ragdoll;
    std::vector<Ref<CharacterJoint>> characterJoints;
    std::vector<CharacterJointInfo> jointInfos;
    Vec3 headGoalPosition{0.0f}, handLGoalPosition{0.0f}, handRGoalPosition{0.0f};
    Vec3 footLGoalPosition{0.0f}, footRGoalPosition{0.0f};
    Vec3 partnerRelativeGoalPosition{0.0f};
    float handRRotationWeight = 0.0f, handLRotationWeight = 0.0f;
    float footRRotationWeight = 0.0f, footLRotationWeight = 0.0f;
    // The character whose handle was picked last: the one the pose tool's keys act on.
    static inline Ref<PlayerController> lastSelected;

    static constexpr float ceilingHeight = 10.0f;
    static constexpr float groundHeight = 0.2f;
    // A foot let go this close above the ground settles on it: a finger's tremble on a phone
    // is a centimetre or two at posing scale, and a foot within 4 cm is meant to stand, while
    // a lift the balance check counts (kFootLifted, 10 cm) is well clear of it.
    static constexpr float kFootSettle = 0.04f;
    // Where a released foot target at height y ends: on the ground within kFootSettle.
    static float SettledFootHeight(float y);
    Ref<PlayerController> partner;
    Ref<PlayerController> referencedPartner;
    int playersInLevel = 0;
    bool dead = false;
    Ref<Rigidbody> hipRB;
    Ref<PlayerController> myDummy;
    Color selectedHandleColor{1.0f, 0.8f, 0.2f, 1.0f};
    Color normalHandleColor = Color::White();
    Color matchedHandleColor{0.25f, 0.85f, 0.35f, 0.9f};
    // Set from ThreeStarTolerance once the start pose is measured.
    float limbTolerance = 0.15f;
    // A matched part ticks again only after it has gone this much past the tolerance, so a
    // trembling finger at the edge does not chatter.
    static constexpr float kRetickFactor = 1.2f;
    static inline const Vec3 mobileScreenPosOffset{0.0f, 100.0f, 0.0f};
    bool finishedPose = false;
    // The start pose's total distance from the goal (at least 1), fixed when posing starts.
    float maxInaccuracy = 1.0f;
    float handLInaccuracy = 0.0f, handRInaccuracy = 0.0f, footLInaccuracy = 0.0f;
    float footRInaccuracy = 0.0f, headInaccuracy = 0.0f, rootInaccuracy = 0.0f;
    float poseAccuracy = 0.0f;
    Quat initial_hipRotation{1, 0, 0, 0};
    bool firstCheck = true;
    // SupportOffset as the pose was handed to physics: a lost balance is put down to it.
    float supportOffset = 0.0f;

    const Handle* selected() const;

private:
    Routine OnPoseImageTakenRoutine();
    Routine UpdateHandlesRoutine();
    Routine FinishPoseRoutine();
    // A drag or a release asks for a measurement; it is taken once the IK has solved this
    // frame's targets, so the score is the pose on screen.
    void RequestMeasure(bool rootMoved);
    void MeasureSolvedPose();
    void UpdateSelectedHandle();
    void ReleaseSelectedHandle();
    void ReplaceHeadSolver();
    // Removes every fixed joint in the scene whose connected body lies in `tree`.
    static void ReleaseWelds(GameObject* tree);
    bool listening_ = false;
    bool measurePending_ = false;
    bool measureRoot_ = false;
    // Per allHandles entry: within the tolerance at the last marking (with kRetickFactor).
    std::vector<bool> matched_;
    // Off until the start pose is marked, so parts already in place do not tick.
    bool announceMatches_ = false;
    // The mark waits for a first drag, so a first look at the level is not cluttered.
    bool dragged_ = false;
};

}  // namespace pg
