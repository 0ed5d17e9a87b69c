#include "flow/PlayManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ads/AdManager.h"
#include "ads/AdSafeArea.h"
#include "ads/SkipButton.h"
#include "control/CameraController.h"
#include "control/CameraFollower.h"
#include "control/InputController.h"
#include "control/TranslatePosition.h"
#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/FirstDragHint.h"
#include "flow/GameController.h"
#include "flow/LevelEndPanel.h"
#include "flow/MechanicHint.h"
#include "flow/SDKManager.h"
#include "flow/SettingKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"
#include "platform/publisher/Tessaly.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "player/PlayerController.h"
#include "progress/ProgressManager.h"
#include "progress/ScoreManager.h"
#include "progress/UpgradeManager.h"

namespace pg {

// Statics outlive the controller, so Awake has to clear this one, or a new attempt would start
// already lost.
bool PlayManager::gameOver = false;
bool PlayManager::balancing = true;
AnimationCurve PlayManager::ProgressCurve;
// Zero means no scene is chosen; LoadLevel reads it only when the game controller asks not to
// initialize.
int PlayManager::reloadSceneIndex = 0;

namespace {

// Takes a pointer to a SoundManager member, so the caller names the clip and the manager is looked
// up only here; without a manager nothing plays.
void PlayClip(AudioClipRef SoundManager::*clip) {
    if (SoundManager* s = SoundManager::instance) s->PlaySound(s->*clip, 1.0f);
}

void Pulse(VibrationType type) {
    if (VibrationManager* v = VibrationManager::instance) v->Vibrate(type);
}

void HideProgress() {
    if (ProgressManager* p = ProgressManager::instance) p->Hide();
}

// A level that moves is won at its finish line, whatever the cohort.
bool OnACourse() {
    return GameObject::FindWithTag("Finish") != nullptr;
}

}  // namespace

void PlayManager::Reflect(Reflector<PlayManager>& r) {
    r.Field("playerControllers", &PlayManager::playerControllers);
    r.Field("cameraController", &PlayManager::cameraController);
    r.Field("levelCompleteConfettiTemplate", &PlayManager::levelCompleteConfettiTemplate);
    r.Field("gameCanvasAnimator", &PlayManager::gameCanvasAnimator);
    r.Field("skipButton", &PlayManager::skipButton);
    r.Field("_progressCurve", &PlayManager::_progressCurve);
    r.Field("poseImage", &PlayManager::poseImage);
    r.Field("poseFrame", &PlayManager::poseFrame);
    r.Field("pairHandleColor", &PlayManager::pairHandleColor);
    r.Field("poseBottomClearance", &PlayManager::poseBottomClearance);
    r.Field("poseTopReserve", &PlayManager::poseTopReserve);
    r.Field("levelLoadingMode", &PlayManager::levelLoadingMode);
    r.Field("firstRepeatableLevel", &PlayManager::firstRepeatableLevel);
    r.Field("nextLevelTimeDelay", &PlayManager::nextLevelTimeDelay);
    r.Field("OnPoseImageTaken", &PlayManager::OnPoseImageTaken);
    r.Field("OnLevelLoad", &PlayManager::OnLevelLoad);
    r.Field("skipButtonDisplayTime", &PlayManager::skipButtonDisplayTime);
    r.Field("skipButtonRetryTime", &PlayManager::skipButtonRetryTime);
    r.Field("finishButton", &PlayManager::finishButton);
    r.Field("maxLevelCompleteWaitTime", &PlayManager::maxLevelCompleteWaitTime);
    r.Field("judgeSlowMotionScale", &PlayManager::judgeSlowMotionScale).Range(0.0f, 1.0f);
    r.Field("judgeSlowMotionSeconds", &PlayManager::judgeSlowMotionSeconds);
    r.Field("fallSlowMotionScale", &PlayManager::fallSlowMotionScale).Range(0.0f, 1.0f);
    r.Field("fallSlowMotionSeconds", &PlayManager::fallSlowMotionSeconds);
    r.Field("endPanel", &PlayManager::endPanel);
    r.Method("StartGame", &PlayManager::StartGame);
    r.Method("FinishPose", &PlayManager::FinishPose);
    r.Method("LevelComplete", &PlayManager::LevelComplete);
    r.Method("PlayerDied", &PlayManager::PlayerDied);
    r.Method("GameOver", &PlayManager::GameOver);
    r.Method("Revive", &PlayManager::Revive);
}

void PlayManager::Awake() {
    TakeSlot();
    gameOver = false;
    ProgressCurve = _progressCurve;
    if (CameraController* rig = cameraController.get()) mainCamera = rig->mainCamera;
    if (!mainCamera) mainCamera = Camera::main();
    if (!balancing) nextLevelTimeDelay = 3.0f;
    // Known from the build list before the level loads, for whatever lists the levels.
    totalLevels = std::max(0, Engine::instance->scenes().buildCount() - 2);
}

void PlayManager::OnDestroy() {
    LeaveSlot();
    EndSlowMotion();
}

void PlayManager::Start() {
    StartRoutine(LoadLevel());
}

void PlayManager::Update() {
    if (waitingForLevelComplete) maxLevelCompleteWaitTime -= Time::fixedDeltaTime();

    timeSinceSkipShown += Time::deltaTime();
    if (timeSinceSkipShown > skipButtonDisplayTime) {
        if (CanShowSkipButton()) {
            timeSinceSkipShown = 0.0f;
            if (SkipButton* skip = skipButton.get()) skip->Show();
        } else {
            Log::Info("couldn't show skip button so retrying in 10s");
            timeSinceSkipShown -= skipButtonRetryTime;
        }
    }

    // The start screen has its own layout round the character; the lift is the posing's.
    if (!handlesReady) MeasurePoseArea();
    if (gameStarted && PoseCanChange()) LiftPoseArea();
    if (levelComplete && !OnACourse()) FrameWin();
    PlacePoseFrame();
    if (Input::GetPointerDown() && PoseCanChange()) PickHandle();
}

float PlayManager::UnliftedScreenY(const Vec3& world, float* depth) const {
    const Camera* cam = mainCamera.get();
    const Transform* t = cam->transform();
    const Vec3 rel = world - (t->position() - poseLiftOffset_);
    const float z = glm::dot(rel, t->forward());
    if (depth) *depth = z;
    const float h = static_cast<float>(Screen::height());
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
    return z > 0.0f ? h * 0.5f * (1.0f + glm::dot(rel, t->up()) / (z * tanHalf)) : -1.0f;
}

void PlayManager::MeasurePoseArea() {
    if (!mainCamera) return;
    for (const Vec3& p : CharacterPoints()) {
        float depth = 0.0f;
        const float y = UnliftedScreenY(p, &depth);
        if (depth <= 0.0f) continue;
        poseLow_ = std::min(poseLow_, y);
        poseTop_ = std::max(poseTop_, y);
        poseDepth_ = std::max(poseDepth_, depth);
    }
}

float PlayManager::BottomUiTop(float* scale) const {
    // What AdSafeArea lifts, in the game canvas's units above the covered strip: Finish, the
    // skip offer, and on the hint's level its caption.
    float top = 0.0f;
    *scale = 0.0f;
    GameObject* skip = skipButton ? skipButton->gameObject() : nullptr;
    for (GameObject* go : {finishButton.get(), skip}) {
        auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        if (const Canvas* canvas = rt->transform()->root()->gameObject()->GetComponent<Canvas>())
            *scale = canvas->scaleFactor();
        top = std::max(top, rt->anchoredPosition.y + rt->sizeDelta.y * (1.0f - rt->pivot.y));
    }
    for (FirstDragHint* hint : FindObjectsOfType<FirstDragHint>()) {
        if (!hint->dismissed && hint->level == ScoreManager::level)
            top = std::max(top, hint->CaptionTop());
    }
    for (MechanicHint* hint : FindObjectsOfType<MechanicHint>())
        top = std::max(top, hint->CaptionTop());
    return top;
}

void PlayManager::LiftPoseArea() {
    // The banners take the bottom of the screen and AdSafeArea lifts Finish, the skip offer and
    // the hint's caption by as much. The characters must clear them too, so the camera moves
    // back and down: the lowest handle ends a ring's room above them and the highest stays
    // under the HUD. It only ever rises within an attempt, so a held handle is not pulled away
    // by a banner that closes.
    CameraController* rig = cameraController.get();
    CameraFollower* follower = rig ? rig->cameraFollower.get() : nullptr;
    Camera* cam = mainCamera.get();
    if (!follower || !follower->enabled() || !cam || Screen::height() <= 0) return;
    if (poseDepth_ <= 0.0f || poseTop_ <= poseLow_) return;
    float scale = 0.0f;
    const float uiTop = BottomUiTop(&scale);
    if (scale <= 0.0f) return;
    const float h = static_cast<float>(Screen::height());
    const float wantLow = AdSafeArea::CoveredBottom() + (uiTop + poseBottomClearance) * scale;
    const float lift = wantLow - poseLow_;
    if (lift <= poseLift_) return;
    const float low = poseLow_ + lift;
    // The HUD stands below the notch, so the room under it ends lower by as much.
    const float ceiling = h - poseTopReserve * scale - Screen::safeInsets().top;
    const float top = std::max(low + 1.0f, std::min(poseTop_ + lift, ceiling));
    // No smaller than half: a figure that small is no longer posed by a finger.
    const float shrink = std::max(0.5f, (top - low) / (poseTop_ - poseLow_));
    const float shift = low - h * 0.5f - (poseLow_ - h * 0.5f) * shrink;
    const float depth = poseDepth_ / shrink;
    const float perPixel = 2.0f * depth * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad) / h;
    const Transform* t = cam->transform();
    const Vec3 offset = -t->forward() * (depth - poseDepth_) - t->up() * (shift * perPixel);
    // At once, not eased: a finger on a handle must not find the body sliding away from it.
    follower->followPosition += offset - poseLiftOffset_;
    cam->transform()->SetPosition(cam->transform()->position() + offset - poseLiftOffset_);
    poseLiftOffset_ = offset;
    poseLift_ = lift;
    for (const Ref<PlayerController>& ref : playerControllers) {
        if (PlayerController* pc = ref.get()) pc->UpdateButtonPositions();
    }
    poseShrink_ = shrink;
    poseShift_ = shift;
}

float PlayManager::LiftedScreenY(float unlifted) const {
    const float half = static_cast<float>(Screen::height()) * 0.5f;
    return half + (unlifted - half) * poseShrink_ + poseShift_;
}

bool PlayManager::PoseCanChange() const {
    return !poseHandedOver && !levelComplete && !gameOver;
}

void PlayManager::CloseSkipOffer() {
    if (SkipButton* skip = skipButton.get()) skip->Close();
}

bool PlayManager::CanShowSkipButton() {
    bool ready = AdManager::instance && AdManager::instance->RewardedVideoReady();
    // A death awaiting the revive choice has playerDied set but not yet gameOver, so both are
    // tested.
    bool can = gameStarted && !levelComplete && !playerDied && !gameOver && ready;
    Log::Info(can ? "can show skip button" : "CANT show skip button");
    return can;
}

void PlayManager::PickHandle() {
    // A tap on Finish over a foot (a short, wide screen lifts it onto the feet) must not also
    // drag that foot to the finger and topple the pose it finishes.
    if (PressTakenAbove(Input::PointerPosition())) return;
    PlayerController* owner = nullptr;
    if (Button* chosen = NearestHandle(Input::PointerPosition(), &owner))
        owner->SelectHandle(chosen);
}

Button* PlayManager::NearestHandle(const Vec2& pointer, PlayerController** owner) const {
    float best = Screen::Points(kPickRadius);
    Button* chosen = nullptr;
    for (const Ref<PlayerController>& ref : playerControllers) {
        PlayerController* pc = ref.get();
        if (!pc) continue;
        for (const PlayerController::Handle& h : pc->allHandles) {
            Button* b = h.button.get();
            // A hidden handle is not there to be picked.
            if (!b || !b->gameObject()->activeInHierarchy()) continue;
            float d = glm::length(PlayerController::ButtonScreenPoint(h) - pointer);
            if (d < best) {
                best = d;
                chosen = b;
                if (owner) *owner = pc;
            }
        }
    }
    return chosen;
}

bool PlayManager::PressTakenAbove(const Vec2& pointer) const {
    UiEventSystem* events = UiEventSystem::Find();
    if (!events) return false;
    bool blocked = false;
    GameObject* hit = events->RaycastTarget(pointer, &blocked);
    if (!blocked) return false;
    if (!hit) return true;
    for (const Ref<PlayerController>& ref : playerControllers) {
        if (PlayerController* pc = ref.get()) {
            for (const PlayerController::Handle& h : pc->allHandles) {
                if (h.button && h.button->gameObject() == hit) return false;
            }
        }
    }
    return true;
}

void PlayManager::StartGame() {
    SDKManager::LevelStart();
    gameStarted = true;
    // Time spent before the start does not count toward the first skip offer.
    timeSinceSkipShown = 0.0f;
    RevealHandles();
}

void PlayManager::RevealHandles() {
    if (!gameStarted || !handlesReady) return;
    // Placed before they first show, not a frame later.
    MeasurePoseArea();
    LiftPoseArea();
    for (const Ref<PlayerController>& ref : playerControllers) {
        if (PlayerController* pc = ref.get(); pc && !pc->finishedPose) pc->ShowHandles();
    }
}

void PlayManager::FinishPose() {
    // Only a pose the score keeper judges close enough may be finished.
    if (ScoreManager* score = ScoreManager::instance; score && !score->finishButton) {
        Log::Info("finish refused: the pose is not close enough");
        return;
    }
    poseHandedOver = true;
    for (const Ref<PlayerController>& ref : playerControllers) {
        if (PlayerController* pc = ref.get()) pc->FinishPose();
    }
    if (Animator* a = gameCanvasAnimator.get()) a->Play("Finish Button_Hide");
    StartCourse();
    if (!balancing && !OnACourse()) {
        LevelComplete();
        return;
    }
    PlayClip(&SoundManager::finishPose);
    StartRoutine(WaitForLevelComplete());
    judgeSlowMotion_ = StartRoutine(JudgeSlowMotion());
}

Routine PlayManager::JudgeSlowMotion() {
    // A course rides on at once; a tutorial's or an advert's time is theirs to set.
    if (judgeSlowMotionScale <= 0.0f || judgeSlowMotionSeconds <= 0.0f ||
        GameObject::FindWithTag("Finish") || Time::timeScale() != 1.0f)
        co_return;
    BeginSlowMotion(judgeSlowMotionScale);
    co_await WaitForSecondsRealtime{judgeSlowMotionSeconds};
    EndSlowMotion();
}

Routine PlayManager::FallSlowMotion() {
    // The judging's beat gives way to the fall's own; a tutorial's or an advert's time stays.
    StopRoutine(judgeSlowMotion_);
    if (slowMotion_ || Time::timeScale() == 1.0f) BeginSlowMotion(fallSlowMotionScale);
    co_await WaitForSecondsRealtime{fallSlowMotionSeconds};
    EndSlowMotion();
    AfterDeath();
}

void PlayManager::BeginSlowMotion(float scale) {
    // The step before any slow motion is kept, so a second one does not shrink it again.
    if (!slowMotion_) stepBeforeSlowMotion_ = Time::fixedDeltaTime();
    slowMotion_ = true;
    slowMotionScale_ = scale;
    Time::SetTimeScale(scale);
    // As many physics steps a frame as before, so the bodies move smoothly, not in jumps.
    Time::SetFixedDeltaTime(stepBeforeSlowMotion_ * scale);
}

void PlayManager::EndSlowMotion() {
    if (!slowMotion_) return;
    slowMotion_ = false;
    // Only the slow motion's own scale is undone: a revive's advert may have set another.
    if (Time::timeScale() == slowMotionScale_) Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(stepBeforeSlowMotion_);
}

// A moving level waits for the final pose: its steering and the course that carries its
// finish line start only now, so a drag either poses or steers, never both.
void PlayManager::StartCourse() {
    kicksLeft =
        UpgradeManager::KicksFor(UpgradeManager::StoredLevel(UpgradeManager::UpgradeName::Kick));
    if (InputController* input = InputController::instance) input->SetEnabled(true);
    // The ride's camera stands higher, so the rows to come show above the riders' raised arms.
    if (CameraController* rig = cameraController.get()) {
        if (GameObject::FindWithTag("Finish")) rig->LerpToTargetNamed("Ride");
    }
    // The ride's camera stands higher, so the rows to come show above the riders' raised arms.
    if (CameraController* rig = cameraController.get()) {
        if (GameObject::FindWithTag("Finish")) rig->LerpToTargetNamed("Ride");
    }
    for (GameObject* line : GameObject::FindGameObjectsWithTag("Finish")) {
        GameObject* course = line->transform()->root()->gameObject();
        if (auto* move = course->GetComponent<TranslatePosition>()) move->SetEnabled(true);
    }
}

Routine PlayManager::WaitForLevelComplete() {
    // Raised before the first wait, as this is what lets Update count the budget down.
    waitingForLevelComplete = true;
    constexpr float angularThreshold = 0.05f;
    constexpr float linearThreshold = 0.2f;
    co_await WaitForSeconds{UpgradeManager::SettleWaitSeconds(
        UpgradeManager::StoredLevel(UpgradeManager::UpgradeName::Speed))};
    // A level that moves its characters is won at its finish line: bodies on their way never
    // settle, and the settling budget running out must not win the course for them.
    if (GameObject::FindWithTag("Finish")) co_return;
    // Iterates over a copy, since the routine is suspended inside the loop and a change to the
    // member list meanwhile would invalidate the iterators.
    std::vector<Ref<PlayerController>> characters = playerControllers;
    for (const Ref<PlayerController>& ref : characters) {
        // Characters are waited for in turn, and one that has come to rest is not checked again
        // while the next is awaited.
        co_await WaitUntil{[this, ref] {
            // A spent budget ends the wait just as settling does, so a figure still swaying when
            // time runs out wins if it has not died.
            if (gameOver || maxLevelCompleteWaitTime <= 0.0f) return true;
            // The copy is the body physics moves; the posing character stays at rest.
            PlayerController* pc = ref.get();
            if (PlayerController* copy = pc ? pc->myDummy.get() : nullptr) pc = copy;
            Rigidbody* hip = pc ? pc->hipRB.get() : nullptr;
            // A character or hip body that is gone counts as settled, otherwise it would hold up
            // the win until the budget ran out.
            if (!hip) return true;
            return glm::length(hip->angularVelocity()) < angularThreshold &&
                   glm::length(hip->velocity()) < linearThreshold;
        }};
    }
    // Tests playerDied as well, because a death that opened the revive offer has not set gameOver.
    if (!gameOver && !playerDied) LevelComplete();
}

void PlayManager::LevelComplete() {
    // Two bodies can cross the finish line, and a win after a failure would reload twice. A
    // dead rider's body still rolls over the line: no win until a revive brings it back.
    if (levelComplete || gameOver || playerDied) return;
    levelComplete = true;
    CloseSkipOffer();
    if (levelCompleteConfettiTemplate) {
        GameObject* proto = levelCompleteConfettiTemplate.get();
        Object::Instantiate(proto, proto->transform()->position(), proto->transform()->rotation());
    }
    HideProgress();
    Pulse(VibrationType::Success);
    PlayClip(&SoundManager::levelComplete);
    const int finished = ScoreManager::level;
    int stars = 0;
    int coins = 0;
    {
        // The finished game's analytics row, the raised level and the win's coins are one
        // commit.
        StoredSettings::Batch batch(Engine::instance->settings());
        SDKManager::LevelComplete();
        if (ScoreManager* score = ScoreManager::instance) {
            stars = score->starsEarned;
            coins = score->AwardWin();
            score->LevelComplete();
        }
    }
    if (LevelEndPanel* panel = endPanel.get()) panel->ShowWin(finished, stars, coins);
    StartRoutine(NextLevel());
}

void PlayManager::PlayerDied() {
    if (playerDied || levelComplete) return;
    playerDied = true;
    // On a course the ride carries the body on and the card names the block or the water at
    // once; a posing level's tumble is watched first.
    if (fallSlowMotionSeconds > 0.0f && fallSlowMotionScale > 0.0f && !OnACourse()) {
        StartRoutine(FallSlowMotion());
        return;
    }
    AfterDeath();
}

void PlayManager::AfterDeath() {
    if (gameOver || !playerDied) return;
    if (!reviveTried) {
        reviveTried = true;
        AdManager* ads = AdManager::instance;
        bool early = !ads || ads->First30Seconds();
        if (!early && Tessaly::IsRewardedVideoAvailable() && GameController::instance) {
            GameController::instance->ShowReviveCanvas();
            return;
        }
    }
    GameOver();
}

void PlayManager::ObstacleHit() {
    NoteFailCause(FailReason::HitBlock);
}

void PlayManager::NoteFailCause(FailReason reason) {
    if (!playerDied && !levelComplete && !gameOver) failReason = reason;
}

void PlayManager::NoteBalanceLost(FailReason reason) {
    if (failReason == FailReason::Fell) NoteFailCause(reason);
}

bool PlayManager::KickAway(GameObject* obstacle) {
    if (kicksLeft <= 0 || !obstacle || playerDied || levelComplete || gameOver) return false;
    --kicksLeft;
    // Off its course and out of its animation, no longer deadly, launched up and away.
    obstacle->SetTag("Untagged");
    obstacle->transform()->SetParent(nullptr);
    if (auto* body = obstacle->GetComponent<Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        // Out over the side it stands on, away from the board: thrown ahead it landed on the
        // rows to come and could knock away the next block of its lane too.
        Vec3 v = UpgradeManager::kKickVelocity;
        const InputController* board = InputController::instance;
        if (board && obstacle->transform()->position().x < board->transform()->position().x)
            v.x = -v.x;
        body->SetVelocity(v);
        body->SetAngularVelocity({6.0f, 0.0f, 3.0f});
    }
    Log::Info("kick: \"" + obstacle->name() + "\" kicked off the course");
    PlayClip(&SoundManager::click);
    Pulse(VibrationType::HeavyImpact);
    return true;
}

void PlayManager::GameOver() {
    // Mirrors the test in LevelComplete: whichever ending comes first shuts out the other.
    if (gameOver || levelComplete) return;
    gameOver = true;
    CloseSkipOffer();
    if (GameController* gc = GameController::instance) gc->GameOver();
    HideProgress();
    if (LevelEndPanel* panel = endPanel.get()) panel->ShowFail(failReason);
    PlayClip(&SoundManager::gameOver);
    Pulse(VibrationType::Failure);
    SDKManager::LevelFail();
}

void PlayManager::Revive() {
    playerDied = false;
    failReason = FailReason::Fell;
    poseHandedOver = false;
    for (const Ref<PlayerController>& ref : playerControllers) {
        if (PlayerController* pc = ref.get()) pc->Revive();
    }
    if (instance) {
        if (Animator* a = instance->gameCanvasAnimator.get()) a->Play("Finish Button_Show");
    }
    RestoreObjectPositions();
}

int PlayManager::LevelSceneIndexFor(LevelLoadingMode mode, int level, int buildCount,
                                    int firstRepeatableLevel) {
    if (mode == LevelLoadingMode::DoNotLoad) return -1;
    // Two scenes of the build are not levels, at indices 0 and 1, so level 1 sits at index 2. A
    // build of 12 scenes holds 10 levels, at indices 2 to 11.
    int total = buildCount - 2;
    if (total < 1) return -1;
    int l = std::clamp(level, 1, SettingKeys::kMaxLevel);
    int index = l + 1;
    // Number of levels from the first repeatable one to the last: 10 levels repeating from level 2
    // give 9. The test below also keeps a zero out of the remainder.
    int cycle = total + 1 - firstRepeatableLevel;
    if (mode == LevelLoadingMode::Repeat && cycle >= 1 && firstRepeatableLevel >= 1) {
        // With those 10 levels, level 11 gives 2 + 0 + 1 = 3, the scene of level 2. Level 19 gives
        // 2 + 8 + 1 = 11, the last scene, and level 20 is back at 3.
        if (l > total) index = firstRepeatableLevel + ((l - total - 1) % cycle) + 1;
    } else {
        // LoadLast, and a repeat cycle the scene data got wrong: keep to the last level.
        index = std::clamp(index, 0, total + 1);
    }
    return index >= 2 && index < buildCount ? index : -1;
}

Routine PlayManager::LoadLevel() {
    SceneManager& scenes = Engine::instance->scenes();
    GameController* gc = GameController::instance;
    // No stored level (a factory reset this run) would name the game scene itself.
    if (ScoreManager::level < 1) ScoreManager::level = 1;
    if (levelLoadingMode == LevelLoadingMode::DoNotLoad) {
        // The level content is already in the game scene.
    } else if (gc && gc->doNotInitialize) {
        if (reloadSceneIndex != 0) scenes.LoadScene(reloadSceneIndex, LoadSceneMode::Additive);
    } else {
        totalLevels = scenes.buildCount() - 2;
        levelSceneIndex = LevelSceneIndexFor(levelLoadingMode, ScoreManager::level,
                                             scenes.buildCount(), firstRepeatableLevel);
        if (levelSceneIndex < 0) {
            Log::Error("no level scene to load for level " + std::to_string(ScoreManager::level) +
                       " (" + std::to_string(totalLevels) + " in the build)");
        } else {
            scenes.LoadScene(levelSceneIndex, LoadSceneMode::Additive);
        }
    }

    co_await WaitUntil{[] { return !FindObjectsOfType<PlayerController>().empty(); }};
    playerControllers.clear();
    for (PlayerController* pc : FindObjectsOfType<PlayerController>()) {
        playerControllers.push_back(pc);
        pc->HideHandles();
    }

    // The characters subscribe to the picture in their first frames.
    for (int i = 0; i < 6; ++i)
        co_await EndOfFrame{};
    // The target pose is where the limbs are headed; the start pose, taken below, where they
    // come from: the picture keeps clear of both.
    reach_.clear();
    for (const Ref<PlayerController>& ref : playerControllers)
        reach_.push_back(BodyPoints(ref.get(), false));
    TintPairHandles();
    CapturePoseImage();
    OnLevelLoad.Invoke();
    SaveObjectPositions();
    // The characters move to their start pose over the next frames.
    for (int i = 0; i < 2; ++i)
        co_await EndOfFrame{};
    for (size_t i = 0; i < playerControllers.size() && i < reach_.size(); ++i) {
        for (const Vec3& p : BodyPoints(playerControllers[i].get(), false))
            reach_[i].push_back(p);
    }
    handlesReady = true;
    RevealHandles();
}

void PlayManager::CapturePoseImage() {
    Image* image = poseImage.get();
    Camera* cam = mainCamera.get();
    RectTransform* rect = image ? image->GetComponent<RectTransform>() : nullptr;
    // The picture has five times the size of its rectangle in each direction: 100 by 120 becomes
    // 500 by 600 pixels. A missing image or rectangle gives 0 and ends in the warning.
    int w = rect ? static_cast<int>(rect->sizeDelta.x * 5.0f) : 0;
    int h = rect ? static_cast<int>(rect->sizeDelta.y * 5.0f) : 0;
    if (!cam || w <= 0 || h <= 0) {
        Log::Warning("no pose picture: the play controller needs a camera and a sized pose image");
    } else {
        // Draws the two character layers alone, so the level's scenery stays out of the picture.
        cam->cullingMask.value = (1 << Layers::NameToLayer("Player")) |
                                 (1 << Layers::NameToLayer("Player Ignoring Player"));
        cam->clearFlags = CameraClearFlags::SolidColor;
        float fov = cam->fieldOfView;
        // Set before the framing, which reads this angle back from the camera to work out its
        // distance.
        cam->fieldOfView = 35.0f;
        // A tight crop on the characters, so a raised knee reads in a small picture.
        Transform* camT = cam->transform();
        const Vec3 camPos = camT->position();
        std::vector<Vec3> points = CharacterPoints();
        if (!points.empty()) {
            float share = 0.0f;
            camT->SetPosition(FramingPosition(points, camT->rotation(), cam->fieldOfView,
                                              static_cast<float>(w) / static_cast<float>(h),
                                              &share));
            Log::Info("pose picture: figure " + std::to_string(std::lround(share * h)) + " of " +
                      std::to_string(h) + " px");
        }

        auto target = std::make_shared<RenderTexture>(w, h, 24);
        cam->targetTexture = target;
        // ReadPixels names no source, so the target has to stay active from the drawing until the
        // pixels are read.
        RenderTexture::SetActive(target);
        cam->Render();

        auto texture = std::make_shared<Texture>(w, h, TextureFormat::RGB24, false);
        texture->ReadPixels(Vec4(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
        cam->targetTexture = nullptr;
        texture->Apply();
        image->sprite = Sprite::Create(
            texture, Vec4(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), Vec2(0.0f));

        if (Camera* main = Camera::main()) main->targetTexture = nullptr;
        RenderTexture::SetActive(nullptr);
        target.reset();

        // The angle and position return to their saved values, but the mask and clear flags go to
        // fixed ones: all layers and the skybox. A camera set up differently would not get its own
        // settings back.
        cam->cullingMask.value = ~0;
        cam->clearFlags = CameraClearFlags::Skybox;
        cam->fieldOfView = fov;
        camT->SetPosition(camPos);
    }
    // Raised even when no picture could be taken, so the characters that subscribed still hear it
    // and can go on.
    OnPoseImageTaken.Invoke();
}

void PlayManager::TintPairHandles() {
    if (playerControllers.size() < 2) return;
    PlayerController* second = playerControllers[1].get();
    if (!second) return;
    // Uses the narrower list, not allHandles, which is what the picking searches.
    for (const PlayerController::Handle& h : second->handles) {
        Button* b = h.button.get();
        if (!b) continue;
        // Limb handles only: the root keeps its own colour. The ring shows the limb marks;
        // the dot inside tells the characters apart.
        for (Image* dot : b->GetComponentsInChildren<Image>(true))
            if (dot->gameObject() != b->gameObject()) dot->color = pairHandleColor;
    }
}

std::vector<Vec3> PlayManager::BodyPoints(PlayerController* pc, bool shown) {
    std::vector<Vec3> points;
    if (!pc) return points;
    // After Finish the copy is the body on screen.
    if (PlayerController* copy = pc->myDummy.get(); shown && copy && copy->finishedPose) pc = copy;
    for (const Ref<Transform>* bone :
         {&pc->headBone, &pc->hipBone, &pc->footL, &pc->footR, &pc->handL, &pc->handR}) {
        if (Transform* t = bone->get()) points.push_back(t->position());
    }
    return points;
}

ScreenBox PlayManager::ScreenRectOf(const std::vector<Vec3>& points, float worldMargin) const {
    ScreenBox r{Vec2(1e9f), Vec2(-1e9f)};
    Camera* cam = mainCamera.get();
    if (!cam) return r;
    const Transform* t = cam->transform();
    for (const Vec3& p : points) {
        // Joint centres: the head, hands and feet (and a ring round each) reach past them.
        for (const Vec3& d : {t->right(), -t->right(), t->up(), -t->up()}) {
            const Vec3 s = cam->WorldToScreenPoint(p + d * worldMargin);
            if (s.z <= 0.0f) continue;
            r.lo = glm::min(r.lo, Vec2(s.x, s.y));
            r.hi = glm::max(r.hi, Vec2(s.x, s.y));
        }
    }
    return r;
}

std::vector<ScreenBox> PlayManager::CharacterScreenRects() const {
    std::vector<ScreenBox> rects;
    for (const Ref<PlayerController>& ref : playerControllers) {
        if (PlayerController* pc = ref.get())
            rects.push_back(ScreenRectOf(BodyPoints(pc, true), kBodyMargin));
    }
    return rects;
}

ScreenBox PlayManager::PoseFrameScreenRect() const {
    ScreenBox r{Vec2(1e9f), Vec2(-1e9f)};
    RectTransform* frame = poseFrame.get();
    if (!frame) return r;
    // The frame and what hangs from it (the caption).
    std::vector<RectTransform*> parts{frame};
    for (Transform* child : frame->transform()->children()) {
        if (child->gameObject()->activeSelf()) {
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) parts.push_back(rt);
        }
    }
    for (RectTransform* rt : parts) {
        Vec2 c[4];
        rt->GetWorldCorners(c);
        for (const Vec2& p : c) {
            r.lo = glm::min(r.lo, p);
            r.hi = glm::max(r.hi, p);
        }
    }
    return r;
}

void PlayManager::PlacePoseFrame() {
    RectTransform* frame = poseFrame.get();
    Canvas* canvas = frame ? frame->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas || !mainCamera || reach_.empty() || !frame->gameObject()->activeInHierarchy())
        return;
    if (poseFrameScale_ <= 0.0f) poseFrameScale_ = frame->transform()->localScale().x;
    Canvas* root = canvas->rootCanvas();
    const float units = root->scaleFactor();
    if (units <= 0.0f) return;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // What the picture keeps clear of: every character's reach, a ring round it, and at the
    // win the card.
    std::vector<ScreenBox> keepOut;
    const float ring = 0.035f * h;
    for (const std::vector<Vec3>& points : reach_) {
        ScreenBox r = ScreenRectOf(points, kReachMargin);
        r.lo -= Vec2(ring);
        r.hi += Vec2(ring);
        keepOut.push_back(r);
    }
    for (ScreenBox r : CharacterScreenRects()) {
        r.lo -= Vec2(ring);
        r.hi += Vec2(ring);
        keepOut.push_back(r);
    }
    float bottom = 0.0f;
    if (LevelEndPanel* panel = endPanel.get(); panel && panel->gameObject()->activeInHierarchy()) {
        if (RectTransform* card = panel->winCard.get()) {
            card->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
            Vec2 c[4];
            card->GetWorldCorners(c);
            bottom = std::max(c[1].y, c[2].y);
        }
    } else {
        float scale = 0.0f;
        const float uiTop = BottomUiTop(&scale);
        bottom = AdSafeArea::CoveredBottom() + uiTop * scale;
    }
    const float top = h - kPoseFrameTop * units;
    const float side = kPoseFrameSide * units;
    // The picture's size at full scale, measured from its rect now.
    root->RebuildLayout();
    const ScreenBox now = PoseFrameScreenRect();
    const float nowScale = frame->transform()->localScale().x;
    if (nowScale <= 0.0f || now.hi.x <= now.lo.x) return;
    const Vec2 full = (now.hi - now.lo) * (poseFrameScale_ / nowScale);
    const Vec2 middle = frame->screenPosition();
    // Where the frame's middle sits within the whole (the caption hangs below).
    const Vec2 offset = (middle - now.lo) * (poseFrameScale_ / nowScale);
    auto overlaps = [&](const ScreenBox& a) {
        float area = 0.0f;
        for (const ScreenBox& b : keepOut) {
            const Vec2 lo = glm::max(a.lo, b.lo), hi = glm::min(a.hi, b.hi);
            if (hi.x > lo.x && hi.y > lo.y) area += (hi.x - lo.x) * (hi.y - lo.y);
        }
        return area;
    };
    // The biggest picture that fits, nearest the top corners (the right one first); below half
    // size it no longer reads, and the least covered place at half size stands.
    ScreenBox best{};
    float bestScale = 0.0f, bestCover = 1e30f;
    for (float k = 1.0f; k >= 0.499f && bestCover > 0.0f; k -= 0.05f) {
        const Vec2 size = full * k;
        const float xs[] = {w - side - size.x, side};
        constexpr int kSteps = 24;
        for (int row = 0; row <= kSteps && bestCover > 0.0f; ++row) {
            const float y =
                top - size.y - (top - size.y - bottom) * static_cast<float>(row) / kSteps;
            if (y < bottom && row > 0) break;
            for (int col = 0; col < 2 + kSteps && bestCover > 0.0f; ++col) {
                const float x = col < 2 ? xs[col]
                                        : side + (w - 2.0f * side - size.x) *
                                                     static_cast<float>(col - 2) / kSteps;
                const ScreenBox r{Vec2(x, y), Vec2(x, y) + size};
                const float cover = overlaps(r);
                if (cover < bestCover - 0.5f) {
                    bestCover = cover;
                    best = r;
                    bestScale = k;
                }
            }
        }
    }
    if (bestScale <= 0.0f) return;
    Transform* t = frame->transform();
    const Vec3 s = t->localScale();
    t->SetLocalScale(Vec3(bestScale * poseFrameScale_, bestScale * poseFrameScale_, s.z));
    frame->SetScreenPosition(best.lo + offset * bestScale);
}

void PlayManager::FrameWin() {
    // The posed characters stay in view above the win's card: the camera moves back and down
    // until their lowest point clears the card, never the other way, so a settling body does
    // not make it swing.
    LevelEndPanel* panel = endPanel.get();
    RectTransform* card = panel ? panel->winCard.get() : nullptr;
    CameraController* rig = cameraController.get();
    CameraFollower* follower = rig ? rig->cameraFollower.get() : nullptr;
    Camera* cam = mainCamera.get();
    if (!card || !cam || !card->gameObject()->activeInHierarchy() || Screen::height() <= 0) return;
    card->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
    Vec2 c[4];
    card->GetWorldCorners(c);
    const float h = static_cast<float>(Screen::height());
    const float wantLow = std::max(c[1].y, c[2].y) + 0.02f * h;
    const float wantTop = h * 0.94f;
    float low = 1e9f, top = -1e9f, depth = 0.0f;
    for (const ScreenBox& r : CharacterScreenRects()) {
        low = std::min(low, r.lo.y);
        top = std::max(top, r.hi.y);
    }
    const Transform* t = cam->transform();
    for (const Ref<PlayerController>& ref : playerControllers) {
        for (const Vec3& p : BodyPoints(ref.get(), true))
            depth = std::max(depth, glm::dot(p - t->position(), t->forward()));
    }
    if (depth <= 0.0f || top <= low || low >= wantLow - 1.0f) return;
    const float shrink = std::clamp((wantTop - wantLow) / (top - low), 0.3f, 1.0f);
    const float shift = wantLow - h * 0.5f - (low - h * 0.5f) * shrink;
    const float newDepth = depth / shrink;
    const float perPixel = 2.0f * newDepth * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad) / h;
    const Vec3 offset = -t->forward() * (newDepth - depth) - t->up() * (shift * perPixel);
    if (follower && follower->enabled()) follower->followPosition += offset;
    cam->transform()->SetPosition(cam->transform()->position() + offset);
}

std::vector<Vec3> PlayManager::CharacterPoints() const {
    std::vector<Vec3> points;
    for (const Ref<PlayerController>& ref : playerControllers) {
        PlayerController* pc = ref.get();
        if (!pc) continue;
        // Holds the addresses of the references, so none is copied. A missing bone adds no point,
        // and a character with none of them leaves the list without its points.
        for (const Ref<Transform>* bone :
             {&pc->headBone, &pc->hipBone, &pc->footL, &pc->footR, &pc->handL, &pc->handR}) {
            if (Transform* t = bone->get()) points.push_back(t->position());
        }
    }
    return points;
}

Vec3 PlayManager::FramingPosition(const std::vector<Vec3>& points, const Quat& rotation,
                                  float fovDegrees, float aspect, float* figureShare) {
    // Works in the camera's own axes: each point is projected onto right, up and forward, bounded
    // there, and the result is turned back into world space at the end.
    const Vec3 right = rotation * Vec3(1, 0, 0);
    const Vec3 up = rotation * Vec3(0, 1, 0);
    const Vec3 forward = rotation * Vec3(0, 0, 1);
    // Starts inverted so the first point sets both bounds. Without points the bounds stay inverted
    // and the result is meaningless, so the caller must check for an empty list.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : points) {
        const Vec3 local(glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward));
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    // Bones are joint centres: the head, hands and feet reach past them.
    constexpr float kBody = 0.2f;
    lo -= Vec3(kBody, kBody, 0.0f);
    hi += Vec3(kBody, kBody, 0.0f);
    const Vec3 mid = (lo + hi) * 0.5f;
    // Half the height needed to hold the figure, whichever side is tighter. At aspect 0.8, a
    // figure 1.8 tall and 1.6 wide needs 0.9 for its height but 0.8 / 0.8 = 1.0 for its width, so
    // the width decides.
    const float figureHalf = std::max((hi.y - lo.y) * 0.5f, (hi.x - lo.x) * 0.5f / aspect);
    constexpr float kFill = 0.88f;
    const float halfHeight = figureHalf / kFill;
    // Half the view height over the tangent of half the angle. For that figure 1.0 / 0.88 is about
    // 1.14, and at 35 degrees the camera stands about 3.6 away.
    const float distance = halfHeight / std::tan(glm::radians(fovDegrees) * 0.5f);
    // Equals the fill of 0.88 when the height decides and less when the width does: about 0.79 in
    // that example.
    if (figureShare) *figureShare = (hi.y - lo.y) * 0.5f / halfHeight;
    // Measured from the nearest depth, so nothing of the figure is behind the camera.
    return right * mid.x + up * mid.y + forward * (lo.z - distance);
}

void PlayManager::SaveObjectPositions() {
    PlayerController* first = playerControllers.empty() ? nullptr : playerControllers[0].get();
    Scene* scene = first ? first->gameObject()->scene() : nullptr;
    if (!scene) return;
    const int defaultLayer = Layers::NameToLayer("Default");
    for (GameObject* root : scene->GetRootGameObjects()) {
        if (root->GetComponent<TranslatePosition>() || root->GetComponent<InputController>()) {
            Transform* t = root->transform();
            ridePieces.push_back({t, t->position(), t->rotation()});
        }
        if (root->layer() != defaultLayer) continue;
        std::vector<Rigidbody*> bodies = root->GetComponentsInChildren<Rigidbody>();
        if (Rigidbody* own = root->GetComponent<Rigidbody>()) {
            if (std::find(bodies.begin(), bodies.end(), own) == bodies.end()) bodies.push_back(own);
        }
        for (Rigidbody* rb : bodies) {
            Transform* t = rb->transform();
            levelObjectRigidbodies.push_back(rb);
            levelObjectPoses.push_back(t->position());
            levelObjectRots.push_back(t->rotation());
            levelObjectStates.push_back(
                {t->parent(), rb->gameObject()->tag(), rb->isKinematic(), rb->useGravity()});
        }
    }
}

void PlayManager::RestoreObjectPositions() {
    // The course back at its start and still until the next Finish, the board on the middle
    // lane: the bodies' load-time places are then where they were against the finish line.
    for (const RidePiece& piece : ridePieces) {
        Transform* t = piece.transform.get();
        if (!t) continue;
        if (auto* move = t->GetComponent<TranslatePosition>()) move->SetEnabled(false);
        if (auto* input = t->GetComponent<InputController>()) {
            input->SetEnabled(false);
            input->touchingScreen = false;
            input->inputValue = Vec2(0.0f);
        }
        if (auto* body = t->GetComponent<Rigidbody>()) {
            body->SetVelocity(Vec3(0.0f));
            body->SetAngularVelocity(Vec3(0.0f));
        }
        t->SetPositionAndRotation(piece.position, piece.rotation);
    }
    for (size_t i = 0; i < levelObjectRigidbodies.size(); ++i) {
        Rigidbody* rb = levelObjectRigidbodies[i].get();
        if (!rb) continue;
        // A kicked obstacle goes back on its course, deadly again.
        if (i < levelObjectStates.size()) {
            const LevelObjectState& state = levelObjectStates[i];
            if (rb->transform()->parent() != state.parent.get())
                rb->transform()->SetParent(state.parent.get());
            rb->gameObject()->SetTag(state.tag);
            rb->SetIsKinematic(state.kinematic);
            rb->SetUseGravity(state.gravity);
        }
        rb->SetVelocity(Vec3(0.0f));
        rb->SetAngularVelocity(Vec3(0.0f));
        rb->transform()->SetPositionAndRotation(levelObjectPoses[i], levelObjectRots[i]);
    }
}

Routine PlayManager::NextLevel() {
    // Waits in real time, so a slowed time scale does not hold the card up longer. The win has
    // already raised the level, so the reloaded scene picks the next one.
    co_await WaitForSecondsRealtime{nextLevelTimeDelay};
    if (GameController* gc = GameController::instance) gc->Restart("Game Scene", 0.3f, true);
}

}  // namespace pg
