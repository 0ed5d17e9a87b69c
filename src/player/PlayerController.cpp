/*
 * Runs a posable character from goal capture through dragging to the balance test. When the
 * pose-image event fires, the bones' offsets from the root become the goals; StartPose then resets
 * the handles, and each drag moves a target whose result is measured after the IK solve and turned
 * into poseAccuracy. FinishPose clones the character, and the clone goes on as a physics body that
 * dies if its hips turn too far. Original and clone share this class: myDummy is set on the first,
 * finishedPose on the second. Goals must be captured before anything is measured.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"
#include "platform/ik/CCDIK.h"
#include "platform/ik/IkService.h"
#include "platform/ik/LimbIK.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/DragMapping.h"
#include "player/JointLocker.h"
#include "player/Ragdoll.h"
#include "progress/ScoreManager.h"
#include "progress/UpgradeManager.h"

namespace pg {

namespace {

void Vibrate(VibrationType type) {
    if (VibrationManager::instance) VibrationManager::instance->Vibrate(type);
}

std::string VecText(const Vec3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

}  // namespace

void PlayerController::Handle::Reflect(Reflector<Handle>& r) {
    r.Field("target", &Handle::target);
    r.Field("button", &Handle::button);
    r.Field("bodyPart", &Handle::bodyPart);
    r.Field("Zpos", &Handle::Zpos);
    r.Field("defaultLocalPosition", &Handle::defaultLocalPosition);
    r.Field("image", &Handle::image);
}

void PlayerController::CharacterJointInfo::Reflect(Reflector<CharacterJointInfo>& r) {
    r.Field("jointObject", &CharacterJointInfo::jointObject);
    r.Field("connectedBody", &CharacterJointInfo::connectedBody);
    r.Flatten(&CharacterJointInfo::settings);
}

// Takes out everything AddJoint needs to build an equal joint later, because SaveJointInfo
// destroys the component right after this.
PlayerController::CharacterJointInfo PlayerController::CharacterJointInfo::Of(
    const CharacterJoint& joint) {
    CharacterJointInfo info;
    info.jointObject = joint.gameObject();
    info.connectedBody = joint.connectedBody;
    info.settings = joint.settings;
    return info;
}

CharacterJoint* PlayerController::CharacterJointInfo::AddJoint() const {
    GameObject* go = jointObject.get();
    // The joint's object may be gone by the time the body is rebuilt; the caller then gets null
    // and leaves that joint out.
    if (!go) return nullptr;
    auto* j = go->AddComponent<CharacterJoint>();
    j->connectedBody = connectedBody;
    j->settings = settings;
    return j;
}

void PlayerController::Reflect(Reflector<PlayerController>& r) {
    r.Field("handles", &PlayerController::handles);
    r.Field("rootHandle", &PlayerController::rootHandle);
    r.Field("allHandles", &PlayerController::allHandles);
    r.Field("headTarget", &PlayerController::headTarget);
    r.Field("footLTarget", &PlayerController::footLTarget);
    r.Field("footRTarget", &PlayerController::footRTarget);
    r.Field("handLTarget", &PlayerController::handLTarget);
    r.Field("handRTarget", &PlayerController::handRTarget);
    r.Field("headBone", &PlayerController::headBone);
    r.Field("hipBone", &PlayerController::hipBone);
    r.Field("footL", &PlayerController::footL);
    r.Field("footR", &PlayerController::footR);
    r.Field("handL", &PlayerController::handL);
    r.Field("handR", &PlayerController::handR);
    r.Field("canvas", &PlayerController::canvas);
    r.Field("ghost", &PlayerController::ghost);
    r.Field("limbIKs", &PlayerController::limbIKs);
    r.Field("headIK", &PlayerController::headIK);
    r.Field("handLLimbSolver", &PlayerController::handLLimbSolver);
    r.Field("handRLimbSolver", &PlayerController::handRLimbSolver);
    r.Field("footLLimbSolver", &PlayerController::footLLimbSolver);
    r.Field("footRLimbSolver", &PlayerController::footRLimbSolver);
    r.Field("ragdoll", &PlayerController::ragdoll);
    r.Field("characterJoints", &PlayerController::characterJoints);
    r.Field("jointInfos", &PlayerController::jointInfos);
    r.Field("headGoalPosition", &PlayerController::headGoalPosition);
    r.Field("handLGoalPosition", &PlayerController::handLGoalPosition);
    r.Field("handRGoalPosition", &PlayerController::handRGoalPosition);
    r.Field("footLGoalPosition", &PlayerController::footLGoalPosition);
    r.Field("footRGoalPosition", &PlayerController::footRGoalPosition);
    r.Field("partnerRelativeGoalPosition", &PlayerController::partnerRelativeGoalPosition);
    r.Field("handRRotationWeight", &PlayerController::handRRotationWeight);
    r.Field("handLRotationWeight", &PlayerController::handLRotationWeight);
    r.Field("footRRotationWeight", &PlayerController::footRRotationWeight);
    r.Field("footLRotationWeight", &PlayerController::footLRotationWeight);
    r.Field("partner", &PlayerController::partner);
    r.Field("referencedPartner", &PlayerController::referencedPartner);
    r.Field("playersInLevel", &PlayerController::playersInLevel);
    r.Field("hipRB", &PlayerController::hipRB);
    r.Field("selectedHandleColor", &PlayerController::selectedHandleColor);
    r.Field("normalHandleColor", &PlayerController::normalHandleColor);
    r.Field("matchedHandleColor", &PlayerController::matchedHandleColor);
    r.Field("limbTolerance", &PlayerController::limbTolerance);
    r.Field("poseAccuracy", &PlayerController::poseAccuracy);
    r.Method("SelectHandle", &PlayerController::SelectHandle);
    r.Method("FinishPose", &PlayerController::FinishPose);
    r.Method("OnPoseImageTaken", &PlayerController::OnPoseImageTaken);
    r.Method("StartPose", &PlayerController::StartPose);
    r.Method("UpdateButtonPositions", &PlayerController::UpdateButtonPositions);
    r.Method("ShowHandles", &PlayerController::ShowHandles);
    r.Method("HideHandles", &PlayerController::HideHandles);
    r.Method("SetVisible", &PlayerController::SetVisible);
    r.Method("Enable", &PlayerController::Enable);
    r.Method("Disable", &PlayerController::Disable);
    r.Method("LevelComplete", &PlayerController::LevelComplete);
    r.Method("SetGoalPositions", &PlayerController::SetGoalPositions);
    r.Method("UpdateAccuracy", &PlayerController::UpdateAccuracy);
    r.Method("Ragdoll", &PlayerController::Ragdoll);
    r.Method("Die", &PlayerController::Die);
    r.Method("GoLimp", &PlayerController::GoLimp);
    r.Method("Revive", &PlayerController::Revive);
}

// ---- Set-up ----

void PlayerController::Awake() {
    mainCamera = Camera::main();
    ragdoll = GetComponentInChildren<pg::Ragdoll>();
    canvas = GetComponentInChildren<Canvas>();
    hipRB = hipBone ? hipBone->gameObject()->GetComponent<Rigidbody>() : nullptr;

    SaveJointInfo();

    allHandles = handles;
    // The root handle must stay last: the drag and release code recognise it by the index size() -
    // 1, and the limb handles before it keep the same indices they have in handles.
    allHandles.push_back(rootHandle);

    for (const Ref<LimbIK>& ref : limbIKs) {
        LimbIK* ik = ref.get();
        if (!ik) continue;
        switch (ik->goal) {
            case AvatarIKGoal::LeftFoot:
                footLLimbSolver = ik;
                // The solver's own rotation weight is saved before StartPose sets it to 0;
                // UpdateRotationWeights later scales from this saved value.
                footLRotationWeight = ik->rotationWeight;
                break;
            case AvatarIKGoal::RightFoot:
                footRLimbSolver = ik;
                footRRotationWeight = ik->rotationWeight;
                break;
            case AvatarIKGoal::LeftHand:
                handLLimbSolver = ik;
                handLRotationWeight = ik->rotationWeight;
                break;
            case AvatarIKGoal::RightHand:
                handRLimbSolver = ik;
                handRRotationWeight = ik->rotationWeight;
                break;
        }
    }

    ReplaceHeadSolver();
    if (ghost) ghost->gameObject()->SetActive(false);

    // allHandles holds copies, so the images found here are set on those copies and not on handles
    // or rootHandle. Code that recolours a handle through its image must go through allHandles.
    for (Handle& h : allHandles) {
        h.image = h.button ? h.button->gameObject()->GetComponent<Image>() : nullptr;
    }
}

// A fresh solver that keeps the bones where the previous frame left them (no fixing back to
// the rest pose) and settles in two iterations, so the head follows its handle smoothly.
void PlayerController::ReplaceHeadSolver() {
    constexpr CCDIK::Tuning kHead{1.0f, 0.0f, 2, false};
    if (CCDIK* old = headIK.get()) headIK = old->ReplaceWith(kHead, hipBone.get());
}

void PlayerController::Start() {
    if (PlayManager::instance) {
        PlayManager::instance->OnPoseImageTaken.AddListener(this,
                                                            &PlayerController::OnPoseImageTaken);
        listening_ = true;
    }
}

// ---- Goal capture and pose start ----

void PlayerController::OnPoseImageTaken() {
    // Unsubscribing first makes the capture happen once per character; a later picture event does
    // not overwrite the goals.
    if (PlayManager::instance) {
        PlayManager::instance->OnPoseImageTaken.RemoveListener(this,
                                                               &PlayerController::OnPoseImageTaken);
    }
    listening_ = false;
    StartRoutine(OnPoseImageTakenRoutine());
}

Routine PlayerController::OnPoseImageTakenRoutine() {
    // The goals come from the pose the character holds now, so this has to run before StartPose
    // moves the targets away from it.
    SetGoalPositions();
    UpdateButtonPositions();
    co_await EndOfFrame{};
    StartPose();
    UpdateButtonPositions();
}

void PlayerController::StartPose() {
    Vec3 p = transform()->position();
    // Only x is kept. The limb goals are offsets from the root, so moving the root here does not
    // make them stale.
    transform()->SetPosition({p.x, 0.0f, 0.0f});
    if (rootHandle.target) rootHandle.target->SetLocalPosition(rootHandle.defaultLocalPosition);
    for (const Handle& h : handles) {
        if (h.target) h.target->SetLocalPosition(h.defaultLocalPosition);
    }
    StartRoutine(UpdateHandlesRoutine());
    // Limb rotation stays off in the start pose. The first UpdateAccuracy brings the weights back
    // according to how close each limb is.
    for (const Ref<LimbIK>& ik : limbIKs) {
        if (ik) ik->rotationWeight = 0.0f;
    }
}

Routine PlayerController::UpdateHandlesRoutine() {
    co_await EndOfFrame{};
    UpdateButtonPositions();
    // The start pose is solved now: its distance from the goal is what the attempt is judged
    // against, so dragging the body away never makes a later pose look better.
    maxInaccuracy = std::max(1.0f, MeasureInaccuracy());
    // The order matters: the tolerance is derived from maxInaccuracy, and MarkLimbs compares
    // against the tolerance. Announcing is switched on last, so parts that already match in the
    // start pose are recorded without a tick.
    limbTolerance = ThreeStarTolerance();
    MarkLimbs();
    announceMatches_ = true;
}

// ---- Handles ----

const PlayerController::Handle* PlayerController::selected() const {
    // An index of -1 means nothing is selected. The pointer goes into allHandles, so it must not
    // be kept across a change to that vector.
    if (selectedHandle < 0 || selectedHandle >= static_cast<int>(allHandles.size())) return nullptr;
    return &allHandles[selectedHandle];
}

void PlayerController::SelectHandle(Button* button) {
    // Once the pose is handed to its copy it is final.
    if (myDummy || finishedPose) return;
    // These are set before the button is looked up: dragged_ is what later allows the hint mark to
    // appear, for this character and for its partner.
    lastSelected = this;
    dragged_ = true;
    Vibrate(VibrationType::LightImpact);
    if (button) {
        if (auto* image = button->gameObject()->GetComponent<Image>())
            image->color = selectedHandleColor;
    }
    if (button && rootHandle.button == button) {
        selectedHandle = static_cast<int>(allHandles.size()) - 1;
        return;
    }
    // An index found in handles is valid for allHandles too, since the limb handles were copied
    // there first and in the same order. A button that belongs to no handle leaves the selection
    // as it was.
    for (size_t i = 0; i < handles.size(); ++i) {
        if (button && handles[i].button == button) {
            selectedHandle = static_cast<int>(i);
            return;
        }
    }
}

// A handle still held when the pose is handed to the copy is let go first, so the drag below
// cannot move a final pose. The balance check runs only on a finished, living body, and the mark
// is updated last so that it sees this frame's selection.
void PlayerController::Update() {
    if (selected() && myDummy) ReleaseSelectedHandle();
    if (selected()) {
        if (Input::GetPointer()) {
            UpdateSelectedHandle();
        } else if (Input::GetPointerUp()) {
            ReleaseSelectedHandle();
        }
    }
    if (finishedPose && !dead) PoseCheck();
    UpdateMark();
}

void PlayerController::UpdateSelectedHandle() {
    const Handle* h = selected();
    if (!h || !mainCamera) return;
    bool isRoot = selectedHandle == static_cast<int>(allHandles.size()) - 1;
    Vec3 w = DragMapping::PointerToWorld(*mainCamera, Input::PointerPosition());
    // The target's height is held between ground and ceiling wherever the finger goes; x is left
    // free.
    float y = std::clamp(w.y, groundHeight, ceilingHeight);
    if (isRoot) {
        if (rootHandle.target && rootHandle.bodyPart) {
            // The finger points at the hips, but the target is placed by the root, so the gap
            // between them is added. With the root at y = 0 and the hips at y = 1, carry.y is -1,
            // and a finger at y = 1.5 puts the target at 0.5.
            Vec3 carry = transform()->position() - rootHandle.bodyPart->position();
            rootHandle.target->SetPosition(Vec3(w.x, y, rootHandle.Zpos) + carry);
        }
        // While the hips move, the limb targets have to stay inside the same height range. Only
        // those outside it are written, and their x and z are kept.
        for (const Handle& other : handles) {
            Transform* t = other.target.get();
            if (!t) continue;
            Vec3 tp = t->position();
            float clamped = std::clamp(tp.y, groundHeight, ceilingHeight);
            if (clamped != tp.y) t->SetPosition({tp.x, clamped, tp.z});
        }
    } else if (h->target) {
        h->target->SetPosition({w.x, y, h->Zpos});
    }
    UpdateButtonPositions();
    // Moving the root also changes where this character stands for the one that refers to it, so
    // the flag asks for that score to be measured again as well.
    RequestMeasure(isRoot);
}

float PlayerController::SettledFootHeight(float y) {
    // A foot below the ground gives a negative difference and so snaps up to it, just as one
    // slightly above snaps down. A foot higher than kFootSettle is taken as lifted on purpose and
    // stays put.
    return y - groundHeight <= kFootSettle ? groundHeight : y;
}

void PlayerController::ReleaseSelectedHandle() {
    // Read before the selection is cleared below; afterwards the root could no longer be told from
    // a limb.
    bool wasRoot = selectedHandle == static_cast<int>(allHandles.size()) - 1;
    if (const Handle* h = selected()) {
        if (h->image) h->image->color = normalHandleColor;
        const Transform* part = h->bodyPart.get();
        if (Transform* t = h->target.get();
            t && part && (part == footL.get() || part == footR.get())) {
            const Vec3 tp = t->position();
            t->SetPosition({tp.x, SettledFootHeight(tp.y), tp.z});
        }
    }
    // Must come before MarkLimbs, which leaves the selected handle's colour alone. With the
    // selection cleared, the released handle can take its matched or normal colour at once.
    selectedHandle = -1;
    MarkLimbs();
    UpdateButtonPositions();
    Vibrate(VibrationType::Selection);
    RequestMeasure(wasRoot);
}

void PlayerController::RequestMeasure(bool rootMoved) {
    IkService* ik = IkService::Find();
    if (!ik) {
        // Nothing solves without the service: the bones on hand are the pose.
        UpdateAccuracy(rootMoved);
        return;
    }
    // The bones follow their targets only after the solve, so measuring is put off until then.
    // However many requests arrive before it, there is one listener, and the root flag is kept
    // once set: a hips drag followed by a limb request still measures the partner.
    if (!measurePending_) ik->solved.AddListener(this, &PlayerController::MeasureSolvedPose);
    measurePending_ = true;
    measureRoot_ = measureRoot_ || rootMoved;
}

void PlayerController::MeasureSolvedPose() {
    if (IkService* ik = IkService::Find())
        ik->solved.RemoveListener(this, &PlayerController::MeasureSolvedPose);
    // The flag is copied and both members are cleared before measuring, so a request made from
    // then on subscribes afresh instead of being taken for one already pending.
    bool rootMoved = measureRoot_;
    measurePending_ = measureRoot_ = false;
    UpdateAccuracy(rootMoved);
}

void PlayerController::OnDestroy() {
    // A measurement still waiting for the solve is withdrawn, so it is not delivered to a
    // component that is going away.
    if (!measurePending_) return;
    if (IkService* ik = IkService::Find())
        ik->solved.RemoveListener(this, &PlayerController::MeasureSolvedPose);
}

void PlayerController::UpdateButtonPositions() {
    if (!mainCamera) return;
    for (const Handle& h : allHandles) {
        if (!h.button || !h.bodyPart) continue;
        // Buttons follow the body part and not the target. When a limb cannot reach its target,
        // the button stays on the limb where the player sees it.
        Vec2 screen(mainCamera->WorldToScreenPoint(h.bodyPart->position()));
        if (auto* rt = h.button->GetComponent<RectTransform>()) {
            rt->SetScreenPosition(screen);
        } else {
            h.button->transform()->SetPosition(Vec3(screen, 0.0f));
        }
    }
}

Vec2 PlayerController::ButtonScreenPoint(const Handle& h) {
    Button* b = h.button.get();
    if (!b) return Vec2(0.0f);
    auto* rt = b->GetComponent<RectTransform>();
    // Reads the position the same way UpdateButtonPositions writes it: from the RectTransform if
    // there is one, else from the plain transform. A handle without a button gives (0, 0).
    return rt ? rt->screenPosition() : Vec2(b->transform()->position());
}

void PlayerController::ShowHandles() {
    if (canvas) canvas->gameObject()->SetActive(true);
}

void PlayerController::HideHandles() {
    if (canvas) canvas->gameObject()->SetActive(false);
}

void PlayerController::SetVisible(bool visible) {
    // Only the renderers are switched. The object stays active, so its components keep running
    // while it cannot be seen.
    for (SkinnedMeshRenderer* r : GetComponentsInChildren<SkinnedMeshRenderer>())
        r->SetVisible(visible);
}

void PlayerController::Enable() {
    SetEnabled(true);
}

void PlayerController::Disable() {
    SetEnabled(false);
}

void PlayerController::LevelComplete() {
    // A dead rider's body still rolls over the line; it wins nothing.
    if (dead) return;
    SetEnabled(false);
    if (PlayManager::instance) PlayManager::instance->LevelComplete();
}

void PlayerController::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Finish")) LevelComplete();
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Obstacle")) return;
    // An obstacle that KickAway accepts does no harm and ends the matter here. Any other hit is
    // reported first and then kills directly, without the balancing condition that Die applies.
    if (PlayManager::instance && PlayManager::instance->KickAway(collision.gameObject)) return;
    if (PlayManager::instance) PlayManager::instance->ObstacleHit();
    Kill();
}

// ---- Finish ----

void PlayerController::FinishPose() {
    StartRoutine(FinishPoseRoutine());
}

Routine PlayerController::FinishPoseRoutine() {
    GameObject* copyObject =
        Object::Instantiate(gameObject(), transform()->position(), transform()->rotation());
    PlayerController* copy = copyObject ? copyObject->GetComponent<PlayerController>() : nullptr;
    // Set before the waits below: from here on SelectHandle refuses new drags and Update drops a
    // held one, so the original cannot drift from the pose that was copied.
    myDummy = copy;
    if (!copy) co_return;
    // The original is still drawn during the wait, so the copy stays hidden until the two change
    // places at the end of the routine.
    copy->SetVisible(false);
    if (copy->ragdoll) copy->ragdoll->InitalizeRagdoll();
    // Lockers that list the original's bodies are pointed at the copy's, because the copy is the
    // body that will reach them.
    AdjustJointLockers(gameObject(), copyObject);
    HideHandles();

    co_await EndOfFrame{};
    co_await EndOfFrame{};

    // The copy may have been thrown away (revive, level end) while it waited.
    copy = myDummy.get();
    if (!copy) co_return;
    copy->SetVisible(true);
    // The body turns physical before finishedPose is set. PoseCheck starts with that flag, so its
    // reference rotation comes from the ragdoll and not from the waiting copy.
    copy->Ragdoll();
    copy->HideHandles();
    copy->finishedPose = true;
    SetVisible(false);
}

// ---- Accuracy ----

void PlayerController::SetGoalPositions() {
    // Goals are offsets from the root, so a character that moves as a whole keeps its limb scores.
    // A missing bone keeps its old goal, which does no harm because MeasureInaccuracy counts that
    // bone as 0.
    Vec3 root = transform()->position();
    if (headBone) headGoalPosition = headBone->position() - root;
    if (footR) footRGoalPosition = footR->position() - root;
    if (footL) footLGoalPosition = footL->position() - root;
    if (handL) handLGoalPosition = handL->position() - root;
    if (handR) handRGoalPosition = handR->position() - root;

    std::vector<PlayerController*> all = FindObjectsOfType<PlayerController>();
    playersInLevel = static_cast<int>(all.size());
    if (playersInLevel < 2) return;
    auto it = std::find(all.begin(), all.end(), this);
    if (it == all.end()) return;
    int i = static_cast<int>(it - all.begin());
    // The characters form a ring in list order. With three of them, 0 refers to 1, 1 to 2 and 2
    // back to 0; with two, they refer to each other. Each character sets its own partner and tells
    // that partner who refers to it.
    PlayerController* next = i < playersInLevel - 1 ? all[i + 1] : all[0];
    partner = next;
    next->referencedPartner = this;
    partnerRelativeGoalPosition = next->transform()->position() - root;
}

float PlayerController::MeasureInaccuracy() {
    Vec3 root = transform()->position();
    auto off = [&](const Ref<Transform>& bone, const Vec3& goal) {
        return bone ? glm::distance(bone->position() - root, goal) : 0.0f;
    };
    headInaccuracy = off(headBone, headGoalPosition);
    footLInaccuracy = off(footL, footLGoalPosition);
    footRInaccuracy = off(footR, footRGoalPosition);
    handLInaccuracy = off(handL, handLGoalPosition);
    handRInaccuracy = off(handR, handRGoalPosition);
    float total =
        headInaccuracy + footLInaccuracy + footRInaccuracy + handLInaccuracy + handRInaccuracy;

    if (playersInLevel > 1) {
        if (PlayerController* p = partner.get()) {
            // A wrong distance to the partner counts double: 0.5 units off adds 1.0 to the total.
            // If the partner is gone, the last measured value stays in the sum.
            rootInaccuracy = 2.0f * glm::distance(partnerRelativeGoalPosition,
                                                  p->transform()->position() - root);
        }
        total += rootInaccuracy;
    }
    return total;
}

void PlayerController::UpdateAccuracy(bool updatePartnerAccuracy) {
    // Refreshes the stored distances that the log, the rotation weights and the limb marks below
    // all read, so it has to come first.
    float total = MeasureInaccuracy();
    if (playersInLevel > 1) {
        if (updatePartnerAccuracy) {
            // The character that refers to this one has its placement measured against this root.
            // Passing false ends the chain there; passing true would send the call round the ring
            // without end.
            if (PlayerController* ref = referencedPartner.get()) ref->UpdateAccuracy(false);
        }
    }

    if (finishedPose) {
        std::ostringstream s;
        s << gameObject()->name() << "\nHead: " << headInaccuracy << " "
          << VecText(headGoalPosition) << "\nFoot L: " << footLInaccuracy
          << "\nFoot R: " << footRInaccuracy << "\nHand L: " << handLInaccuracy
          << "\nHand R: " << handRInaccuracy << "\nRoot: " << rootInaccuracy;
        Log::Info(s.str());
    }

    // This runs after the solve, so the new weights first show in the next one.
    UpdateRotationWeights();
    // The divisor is the start pose's distance, so a pose worse than that scores 0.
    float accuracy = 1.0f - total / std::max(maxInaccuracy, 1.0f);
    if (!std::isfinite(accuracy)) {
        // A pose no finger could make must not score, nor turn the level's score into NaN.
        Log::Warning(gameObject()->name() +
                     ": the pose accuracy is not a number; counting it as 0");
        accuracy = 0.0f;
    }
    // With a start distance of 4, a total of 1 scores 0.75, while a total of 5 gives -0.25 and is
    // clamped to 0. If the start distance was below 1 the divisor is 1, so a total of 0.4 scores
    // 0.6.
    poseAccuracy = math::Clamp01(accuracy);
    MarkLimbs();
    if (ScoreManager::instance) ScoreManager::instance->UpdateScore();
}

float PlayerController::PartInaccuracy(const Handle& h) const {
    // The root handle is recognised by its button before any bone is compared. A negative result
    // means that nothing is measured for the handle, which is the case for the root of a lone
    // character; callers skip such handles. The values are those of the last MeasureInaccuracy.
    if (h.button && h.button == rootHandle.button)
        return playersInLevel > 1 ? rootInaccuracy : -1.0f;
    const Transform* part = h.bodyPart.get();
    if (!part) return -1.0f;
    if (part == headBone.get()) return headInaccuracy;
    if (part == handL.get()) return handLInaccuracy;
    if (part == handR.get()) return handRInaccuracy;
    if (part == footL.get()) return footLInaccuracy;
    if (part == footR.get()) return footRInaccuracy;
    return -1.0f;
}

float PlayerController::ThreeStarTolerance() const {
    const ScoreManager* score = ScoreManager::instance;
    if (!score) return limbTolerance;
    const int characters = std::max(1, playersInLevel);
    // A pair's placement takes one share next to the bones. For one character with five bones, a
    // three-star accuracy of 0.9 and a start distance of 5, the budget is 0.5 and each part gets
    // 0.0999. Five parts at that limit add up to 0.4995, which scores 0.9001.
    int parts = characters > 1 ? 1 : 0;
    for (const Ref<Transform>* bone : {&headBone, &handL, &handR, &footL, &footR})
        parts += *bone ? 1 : 0;
    if (parts == 0) return limbTolerance;
    const float budget =
        (1.0f - score->ThreeStarAccuracy(characters)) * std::max(maxInaccuracy, 1.0f);
    // A hair under the even share, so rounding in the sum cannot land just below the star.
    return std::max(0.0f, budget / static_cast<float>(parts) * 0.999f);
}

bool PlayerController::GoalPoint(const Handle& h, Vec3& goal) const {
    // Handles that are not measured have no goal. On a false result the caller's goal is left
    // untouched.
    if (PartInaccuracy(h) < 0.0f) return false;
    const Vec3 root = transform()->position();
    if (h.button && h.button == rootHandle.button) {
        // The pair's placement: where the hips go for the partner to stand as in the picture.
        const PlayerController* p = partner.get();
        if (!p || !h.bodyPart) return false;
        // If the partner stands at x = 3 and should be 2 to the right, this root belongs at x = 1.
        // With the root now at 0, the goal lies 1 to the right of the present hips.
        const Vec3 rootGoal = p->transform()->position() - partnerRelativeGoalPosition;
        goal = h.bodyPart->position() + (rootGoal - root);
        return true;
    }
    // The last branch can take the right foot for granted, because PartInaccuracy has already
    // turned away every part that is not one of the five bones.
    const Transform* part = h.bodyPart.get();
    if (part == headBone.get())
        goal = root + headGoalPosition;
    else if (part == handL.get())
        goal = root + handLGoalPosition;
    else if (part == handR.get())
        goal = root + handRGoalPosition;
    else if (part == footL.get())
        goal = root + footLGoalPosition;
    else
        goal = root + footRGoalPosition;
    return true;
}

int PlayerController::FarthestOffHandle() const {
    if (limbTolerance <= 0.0f) return -1;
    int worst = -1;
    // Starting at 1 lets in only parts at or beyond the tolerance. Shares of 0.8, 1.5 and 2.1 pick
    // the third; 0.8 alone picks none and gives -1. An unmeasured part has a negative share and
    // never wins, and on a tie the later handle does.
    float worstShare = 1.0f;
    for (size_t i = 0; i < allHandles.size(); ++i) {
        const float share = PartInaccuracy(allHandles[i]) / limbTolerance;
        if (share >= worstShare) {
            worst = static_cast<int>(i);
            worstShare = share;
        }
    }
    return worst;
}

float PlayerController::FarthestOffShare() const {
    const int i = FarthestOffHandle();
    // When no handle is off, the result is 0 without dividing, which also covers a tolerance of 0.
    return i < 0 ? 0.0f : PartInaccuracy(allHandles[static_cast<size_t>(i)]) / limbTolerance;
}

void PlayerController::UpdateMark() {
    int mark = -1;
    // The hint waits until the start pose has been measured and one of the pair has been dragged,
    // and it ends once the pose is handed over.
    const bool posing = announceMatches_ && !finishedPose && !myDummy && !dead;
    const PlayerController* other = partner ? partner.get() : referencedPartner.get();
    if (posing && (dragged_ || (other && other->dragged_))) {
        mark = FarthestOffHandle();
        // A pair shows one mark: the character further off holds it (ties to the first).
        if (mark >= 0 && other && other != this && !other->finishedPose) {
            // Both characters run this same comparison from their own side. The address settles a
            // tie in opposite ways for the two, so they do not both give up the mark or both keep
            // it.
            const float mine = FarthestOffShare(), theirs = other->FarthestOffShare();
            if (theirs > mine || (theirs == mine && other < this)) mark = -1;
        }
    }
    // The button that held the mark goes back to its normal size; otherwise it would stay at
    // whatever point of the pulse it had reached.
    if (markedHandle >= 0 && markedHandle != mark &&
        markedHandle < static_cast<int>(allHandles.size())) {
        if (Button* b = allHandles[static_cast<size_t>(markedHandle)].button.get())
            b->transform()->SetLocalScale(Vec3(1.0f));
    }
    markedHandle = mark;
    Image* ghostImage = ghost.get();
    Vec3 goal(0.0f);
    if (mark < 0 || !mainCamera || !GoalPoint(allHandles[static_cast<size_t>(mark)], goal)) {
        if (ghostImage) ghostImage->gameObject()->SetActive(false);
        return;
    }
    const Handle& h = allHandles[static_cast<size_t>(mark)];
    // A slow swell, on the real clock so a slowed game still pulses.
    const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(Time::unscaledTime()) *
                                              kMarkPulseHz * 2.0f * 3.14159265f);
    // The wave runs from 0 to 1, so the button swells from 1.0 to 1.15 times its size. The ghost's
    // alpha moves in step, between 0.7 and 1.0 times kGhostAlpha.
    if (Button* b = h.button.get()) b->transform()->SetLocalScale(Vec3(1.0f + 0.15f * wave));
    if (!ghostImage) return;
    ghostImage->gameObject()->SetActive(true);
    // The ghost wears the colour of the handle's dot, so it reads as that handle's place.
    Color c = normalHandleColor;
    if (h.button) {
        for (Image* img : h.button->GetComponentsInChildren<Image>()) {
            // The button's own image is passed over because its colour changes with the handle's
            // state. The first image on a child object supplies the colour instead, and without
            // one the normal handle colour is used.
            if (img != h.image.get() && img->gameObject() != h.button->gameObject()) {
                c = img->color;
                break;
            }
        }
    }
    c.a = kGhostAlpha * (0.7f + 0.3f * wave);
    ghostImage->color = c;
    const Vec2 screen(mainCamera->WorldToScreenPoint(goal));
    if (auto* rt = ghostImage->GetComponent<RectTransform>()) {
        rt->SetScreenPosition(screen);
    } else {
        ghostImage->transform()->SetPosition(Vec3(screen, 0.0f));
    }
}

void PlayerController::MarkLimbs() {
    const Handle* dragged = selected();
    matched_.resize(allHandles.size(), false);
    bool cameRight = false;
    for (size_t i = 0; i < allHandles.size(); ++i) {
        const Handle& h = allHandles[i];
        const float off = PartInaccuracy(h);
        if (off < 0.0f) continue;
        // A part counts as newly matched when it comes under the tolerance, but is forgotten only
        // beyond the tolerance times kRetickFactor. In between, its colour follows the tolerance
        // while matched_ stays as it was, so a limb trembling at the edge does not tick again and
        // again.
        const bool within = off < limbTolerance;
        if (within && !matched_[i]) {
            matched_[i] = true;
            cameRight = true;
        } else if (!within && off > limbTolerance * kRetickFactor) {
            matched_[i] = false;
        }
        Image* image = h.button ? h.button->GetComponent<Image>() : nullptr;
        // The dragged handle keeps its own colour until it is let go.
        if (!image || (dragged && dragged->button == h.button)) continue;
        image->color = within ? matchedHandleColor : normalHandleColor;
    }
    // Parts coming right together (a hips drag) make one tick; a finished pose makes none.
    if (!cameRight || !announceMatches_ || finishedPose || myDummy) return;
    if (SoundManager* sm = SoundManager::instance) sm->PlaySound(sm->tick, 0.6f);
    Vibrate(VibrationType::LightImpact);
}

void PlayerController::UpdateRotationWeights() {
    auto set = [](const Ref<LimbIK>& ik, float base, float inaccuracy) {
        // Closer limbs take on more of their saved rotation: 0.3 off gives 0.8 of the base, and
        // 1.5 or more gives 0. Scaling from the base and not from the current weight keeps
        // repeated calls from shrinking it.
        if (ik) ik->rotationWeight = base * math::Clamp01(1.0f - inaccuracy / 1.5f);
    };
    set(handLLimbSolver, handLRotationWeight, handLInaccuracy);
    set(handRLimbSolver, handRRotationWeight, handRInaccuracy);
    set(footLLimbSolver, footLRotationWeight, footLInaccuracy);
    set(footRLimbSolver, footRRotationWeight, footRInaccuracy);
}

// ---- The physical body ----

void PlayerController::SaveJointInfo() {
    // The body is posed without its character joints. They are recorded here and removed, and
    // Ragdoll builds them again from jointInfos when physics takes over.
    for (CharacterJoint* j : GetComponentsInChildren<CharacterJoint>()) {
        jointInfos.push_back(CharacterJointInfo::Of(*j));
        Object::Destroy(j);
    }
}

void PlayerController::Ragdoll() {
    if (ragdoll) ragdoll->SetRagdoll(true, Vec3(0.0f));
    // The solvers have to stop, or they would keep pulling the bones towards the handles against
    // the physics. The joints come last, when the bones are no longer driven by IK.
    for (const Ref<LimbIK>& ik : limbIKs) {
        if (ik) ik->SetEnabled(false);
    }
    if (headIK) headIK->SetEnabled(false);
    AddCharacterJoints();
}

void PlayerController::AddCharacterJoints() {
    for (const CharacterJointInfo& info : jointInfos) {
        // The rebuilt joints are collected here because GoLimp later loosens exactly the joints in
        // this list.
        if (CharacterJoint* j = info.AddJoint()) characterJoints.push_back(j);
    }
}

void PlayerController::PoseCheck() {
    if (!hipBone) return;
    Quat now = hipBone->rotation();
    // The first check fixes the hip rotation that later ones are compared with. The support offset
    // is also taken only now, so it describes the pose the player made and not the fall that
    // follows.
    if (firstCheck) {
        initial_hipRotation = now;
        firstCheck = false;
        if (footL && footR)
            supportOffset = SupportOffset(CentreOfMass(), footL->position(), footR->position());
    }
    float angle = math::Angle(initial_hipRotation, now);
    // A body whose pose is no longer a number has certainly not kept its balance.
    if (!std::isfinite(angle) || angle > BalanceMargin()) Die();
}

float PlayerController::BalanceMargin() {
    return UpgradeManager::BalanceMarginDegrees(
        UpgradeManager::StoredLevel(UpgradeManager::UpgradeName::Strength));
}

Vec3 PlayerController::CentreOfMass() const {
    Vec3 sum(0.0f);
    float mass = 0.0f;
    // A mean weighted by mass: 3 units of mass at x = 0 and 1 unit at x = 2 balance at x = 0.5.
    // Without any mass the hips stand in, or the root if there is no hip bone.
    for (const Rigidbody* body : GetComponentsInChildren<Rigidbody>()) {
        sum += body->worldCenterOfMass() * body->mass();
        mass += body->mass();
    }
    return mass > 0.0f ? sum / mass : (hipBone ? hipBone->position() : transform()->position());
}

float PlayerController::SupportOffset(const Vec3& weight, const Vec3& footL, const Vec3& footR) {
    // Across the screen only: the pose is dragged in that plane, and a foot's own length
    // spans the depth.
    const float l = footL.x, r = footR.x;
    // With one foot clearly higher, the other carries the body and the offset is the distance to
    // it. With both down, anywhere between the feet counts as 0: for feet at -0.2 and 0.3, a
    // weight at 0.1 gives 0 and one at 0.5 gives 0.2.
    if (footL.y - footR.y > kFootLifted) return std::abs(weight.x - r);
    if (footR.y - footL.y > kFootLifted) return std::abs(weight.x - l);
    return std::max({0.0f, std::min(l, r) - weight.x, weight.x - std::max(l, r)});
}

void PlayerController::Die() {
    // Leaning has no effect before balancing begins. PoseCheck asks again each frame, so a body
    // that is still too far over when it begins dies then.
    if (!PlayManager::balancing) return;
    if (PlayManager* pm = PlayManager::instance) {
        const FailReason reason =
            supportOffset > kSupportSlack ? FailReason::FootOffHips : FailReason::Leaned;
        Log::Info("balance lost, the weight " +
                  std::to_string(std::lround(supportOffset * 100.0f)) +
                  " cm off the support: " + LevelEndPanel::WordsFor(reason).title);
        // The reason is noted before Kill reports the death, so it is already there when
        // PlayerDied runs.
        pm->NoteBalanceLost(reason);
    }
    Kill();
}

void PlayerController::Kill() {
    if (dead) return;
    // Set before anything else is called, so another hit or a call back from PlayerDied returns at
    // once and the death is reported once.
    dead = true;
    if (PlayManager::instance) PlayManager::instance->PlayerDied();
    if (hipRB) hipRB->SetConstraints(RigidbodyConstraints::None);
    GoLimp();
    ReleaseWelds(gameObject());
}

void PlayerController::ReleaseWelds(GameObject* tree) {
    for (FixedJoint* fj : FindObjectsOfType<FixedJoint>()) {
        Rigidbody* body = fj->connectedBody.get();
        if (!body) continue;
        // The weld may sit on the level's side, so it is found by the body it holds. That body's
        // topmost object is compared with the tree, which therefore has to be a root object
        // itself.
        if (body->transform()->root()->gameObject() == tree) Object::Destroy(fj);
    }
}

CharacterJointSettings PlayerController::LimpLimitsFor(const std::string& jointName,
                                                       const CharacterJointSettings& previous) {
    std::string upper = jointName;
    // Matching ignores case and accepts the key anywhere in the name, so "LeftForeArm" gets the
    // FOREARM row with -90 to 0. The unsigned char matters: toupper is undefined for negative
    // values other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    struct Row {
        const char* key;
        float low, high, swing1, swing2;
    };
    // FOREARM before ARM, so forearms get their own row.
    static const Row kRows[] = {
        {"QUAD", -20, 70, 30, 0},  {"SHIN", -80, 0, 0, 0},  {"SPINE", -20, 20, 10, 0},
        {"FOREARM", -90, 0, 0, 0}, {"ARM", -70, 10, 50, 0}, {"HEAD", -40, 25, 25, 0},
    };
    for (const Row& row : kRows) {
        if (upper.find(row.key) == std::string::npos) continue;
        // Starting from the previous settings carries over whatever SetLimits does not replace.
        CharacterJointSettings limits = previous;
        limits.SetLimits(row.low, row.high, row.swing1, row.swing2);
        return limits;
    }
    return previous;
}

void PlayerController::GoLimp() {
    CharacterJointSettings limits;
    limits.SetLimits(0, 0, 0, 0);
    for (const Ref<CharacterJoint>& ref : characterJoints) {
        CharacterJoint* j = ref.get();
        if (!j) continue;
        // The limits pass from one joint to the next: a joint whose name matches no row takes
        // those of the joint before it, and the first one falls back to all zeros. The order of
        // characterJoints therefore affects the result.
        limits = LimpLimitsFor(j->gameObject()->name(), limits);
        j->settings.SetLimits(limits);
        j->SettingsChanged();
    }
}

void PlayerController::AdjustJointLockers(GameObject* from, GameObject* to) {
    if (!from || !to) return;
    std::vector<Rigidbody*> f = from->GetComponentsInChildren<Rigidbody>();
    std::vector<Rigidbody*> t = to->GetComponentsInChildren<Rigidbody>();
    for (JointLocker* locker : FindObjectsOfType<JointLocker>()) {
        if (!locker->isActiveAndEnabled()) continue;
        for (Ref<Rigidbody>& entry : locker->targetJoints) {
            // Bodies are paired by their place in the two lists, so the third body of one tree
            // maps to the third of the other. This relies on both trees having the same layout, as
            // an object and its clone do. Entries from other trees, and places beyond the shorter
            // list, stay as they are.
            auto it = std::find(f.begin(), f.end(), entry.get());
            if (it == f.end() || !entry) continue;
            size_t index = static_cast<size_t>(it - f.begin());
            if (index < t.size()) entry = t[index];
        }
    }
}

void PlayerController::Revive() {
    Log::Info("player is revived");
    if (PlayerController* copy = myDummy.get()) {
        GameObject* copyObject = copy->gameObject();
        // The lockers go back to the original's bodies while the copy still exists, since the
        // pairing needs the bodies of both trees.
        AdjustJointLockers(copyObject, gameObject());
        // A weld left on a removed body would pin its holder to the world.
        ReleaseWelds(copyObject);
        Object::Destroy(copyObject);
    }
    // Clearing this lets SelectHandle accept drags again, so the original can be posed for another
    // attempt.
    myDummy.Reset();
    SetVisible(true);
    ShowHandles();
}

}  // namespace pg
