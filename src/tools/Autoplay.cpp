#include "tools/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <stdexcept>

#include "control/InputController.h"
#include "control/TranslatePosition.h"
#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "level/Coin.h"
#include "level/LevelGenerator.h"
#include "level/Obstacle.h"
#include "level/TutorialTrigger.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/publisher/HeadlessAdPresenter.h"
#include "platform/publisher/LocalPublisherServices.h"
#include "platform/publisher/Tessaly.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "player/DragMapping.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg {

// Ends the attempt early with the reason the result line gives.
class Autoplay::LevelFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace {

constexpr int kDragFrames = 8;
constexpr int kCorrectionFrames = 40;
constexpr int kMaxPasses = 4;
// A bone this close to its goal (world units) counts as on it.
constexpr float kOnGoal = 0.004f;
// A bone that moved less than this in a frame (world units) has caught up with its target.
constexpr float kSettled = 0.0005f;
// A foot goal this much higher than the other (world units) is a raised foot.
constexpr float kLifted = 0.1f;
// Steering: how far ahead (metres) the course is read (the board reaches a lane in a fraction
// of a second, so about two seconds of the course; rows come 5-7 m apart), how near a rider
// (metres) a coin counts as taken, the stretch one swipe across a lane needs, and the frames a
// steering swipe takes.
constexpr float kLookAhead = 4.5f;
constexpr float kCoinReach = 0.3f;
constexpr float kCrossing = 2.0f;
// Added round a rider's body parts (their centres) for the limbs' thickness and a board not
// quite on its lane.
constexpr float kBodyPad = 0.15f;
// How far an animated obstacle may reach along the course from where it stands (a swinging
// ball's arc).
constexpr float kSwingReach = 1.6f;
// The board's steering range (m either side of the middle).
constexpr float kBoardRange = 1.0f;
// The width of one lane, and how near its middle the board counts as on it.
constexpr float kLaneStep = 0.8f;
constexpr float kOnLane = 0.2f;
constexpr int kSwipeFrames = 20;
constexpr float kSwipeFramesPerLane = 25.0f;
// The look-ahead and the crossing stretch above are for a course at this speed (m/s); a faster
// one is read as far ahead in time.
constexpr float kReadSpeed = 2.5f;
// A course may take this long (seconds of game time) after the final pose.
constexpr long kCourseSeconds = 60;

// The speed the course comes towards the riders (m/s): the mover of the finish line's root.
float CourseSpeed() {
    GameObject* line = GameObject::FindWithTag("Finish");
    if (!line) return 0.0f;
    auto* move = line->transform()->root()->gameObject()->GetComponent<TranslatePosition>();
    return move ? std::abs(move->translation.z) : 0.0f;
}

PlayManager* Play() {
    return PlayManager::instance;
}

}  // namespace

std::string Autoplay::Result::TableLine() const {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "table: level %d start=%.2fm parts=%d startAccuracy=%.2f margin=%+.1fcm", level,
                  startDistance, partsToMove, startAccuracy, stanceMargin * 100.0f);
    return buf;
}

std::string Autoplay::Result::Line() const {
    char buf[160];
    if (won) {
        std::snprintf(buf, sizeof buf, "level %d: won stars=%d accuracy=%.3f coins=%d", level,
                      stars, accuracy, coins);
    } else {
        std::snprintf(buf, sizeof buf, "level %d: lost reason=%s", level, reason.c_str());
    }
    return buf;
}

Autoplay::Autoplay(Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {}

Autoplay::~Autoplay() = default;

void Autoplay::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        int failedBefore = engine_.scenes().failedLoads();
        std::clock_t start = options_.onFrame ? std::clock() : 0;
        engine_.Frame(Time::kSimulatedFrameSeconds);
        if (options_.onFrame)
            options_.onFrame(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        if (options_.afterFrame) options_.afterFrame();
        ++frames_;
        if (engine_.scenes().failedLoads() > failedBefore) {
            for (const auto& e : engine_.scenes().lastErrors())
                std::fprintf(stderr, "posegame: %s\n", e.c_str());
            throw LevelFailed("scene load failed");
        }
        if (frames_ - levelStart_ > options_.frameBudget) throw LevelFailed("timeout");
    }
}

void Autoplay::StepUntil(const std::function<bool()>& done, long limit, const char* reason) {
    for (long i = 0; !done(); ++i) {
        if (i >= limit) throw LevelFailed(reason);
        Step();
    }
}

PlayManager& Autoplay::LivePlay() {
    if (!Play()) throw LevelFailed("the game scene went away");
    return *Play();
}

void Autoplay::Pointer(int kind, Vec2 at) {
    engine_.input().Queue({static_cast<PointerEvent::Kind>(kind), at});
}

// The initialisation scene runs once per run of the app, as on a phone; it hands over to the
// game scene, which every level then loads afresh.
void Autoplay::Boot() {
    if (booted_) return;
    booted_ = true;
    engine_.scenes().LoadScene(0);
    StepUntil([] { return GameController::instance != nullptr; }, 600,
              "the initialisation scene never loaded the game scene");
    if (options_.forceBalancing) PlayManager::balancing = true;
    if (options_.consent) AnswerConsent(*options_.consent);
    // Let the first game scene finish loading its level before it is replaced.
    Step(10);
}

void Autoplay::AnswerConsent(bool accept) {
    auto* local = dynamic_cast<LocalPublisherServices*>(Tessaly::services());
    auto* headless = local ? dynamic_cast<HeadlessAdPresenter*>(&local->presenter()) : nullptr;
    if (!headless) return;
    headless->PressConsent(accept);
    Step(2);
}

Autoplay::Result Autoplay::PlayLevel(int level) {
    Result result;
    result.level = level;
    levelStart_ = frames_;
    if (level + 1 >= engine_.scenes().buildCount()) {
        result.missing = true;
        result.reason = "missing (no level scene at build index " + std::to_string(level + 1) + ")";
        return result;
    }
    try {
        Boot();
        levelStart_ = frames_;
        engine_.settings().SetInt(SettingKeys::kLevel, level);
        Ref<PlayManager> old = Play();
        engine_.scenes().LoadScene("Game Scene");
        // The old controller goes with the old scene; wait for the new one's.
        StepUntil([&] { return !old.get() && Play(); }, 120, "no game scene");

        goals_.clear();
        Play()->OnPoseImageTaken.AddCallback([this] {
            // The characters are still in the pictured pose: where their roots and body parts
            // stand now is the goal.
            for (const Ref<PlayerController>& ref : Play()->playerControllers) {
                Goal g;
                if (PlayerController* pc = ref.get()) {
                    g.root = pc->transform()->position();
                    for (const auto& h : pc->allHandles)
                        g.bodyParts.push_back(h.bodyPart ? h.bodyPart->position() : g.root);
                }
                goals_.push_back(g);
            }
        });
        StepUntil([this] { return !goals_.empty(); }, 600, "no characters");
        // The start pose is taken one frame after the picture and the buttons placed at the
        // end of the next.
        Step(4);
        if (options_.onInteractive) options_.onInteractive();

        Ref<GameController> gc = GameController::instance;
        if (!Tap(GameObject::Find("Play Button"), "play button", result) ||
            !LivePlay().gameStarted) {
            result.notes.push_back("the play button could not be tapped; started with Play()");
            if (GameController* controller = gc.get()) controller->Play();
            Step();
        }
        if (!LivePlay().gameStarted) throw LevelFailed("not started");

        if (options_.levelTable) MeasureStart(result);
        PoseAll(result);
        if (options_.levelTable) MeasureStance(result);
        result.accuracy = LevelAccuracy();
        result.stars = ScoreManager::instance ? ScoreManager::instance->starsEarned : 0;

        // The finish button is revealed by an animation; give it time to come in.
        Ref<GameObject> finish = LivePlay().finishButton;
        if (!ScoreManager::instance || !ScoreManager::instance->finishButton)
            throw LevelFailed("no finish button (pose too far off)");
        Step(45);
        if (!Tap(finish, "finish button", result)) {
            result.notes.push_back("the finish button could not be tapped; called FinishPose()");
            LivePlay().FinishPose();
        }
        const size_t coinsBefore = FindObjectsOfType<Coin>().size();
        result.course = InputController::instance != nullptr;
        AwaitVerdict();
        result.coins = static_cast<int>(coinsBefore - FindObjectsOfType<Coin>().size());
        PlayManager* pm = Play();
        if (pm && pm->levelComplete) {
            result.won = true;
        } else {
            result.reason = DeathReason();
        }
    } catch (const LevelFailed& e) {
        result.won = false;
        result.reason = e.what();
    }
    return result;
}

// On a course level the steering wakes with the final pose; a careful player then steers
// through every row, a sloppy one keeps the straight line. The finger stays down over the
// course: every press starts again from the middle lane.
void Autoplay::AwaitVerdict() {
    steeredLane_ = 0.0f;
    fingerDown_ = false;
    ReadRiders();
    if (options_.playerEye) eye_ = std::make_unique<PlayerEye>(*options_.playerEye);
    for (long i = 0;; ++i) {
        PlayManager* pm = Play();
        if (!pm || pm->levelComplete || pm->gameOver || pm->playerDied) break;
        if (i >= 60L * kCourseSeconds) throw LevelFailed("timeout");
        InputController* input = InputController::instance;
        bool steering = input && input->enabled();
        if (steering && PromptWaiting()) {
            // A prompt that slows the game goes at the next press, which is a middle-lane one.
            // The eye's finger comes up a frame before it goes down again.
            const bool wasDown = fingerDown_;
            if (fingerDown_) Pointer(static_cast<int>(PointerEvent::Kind::Up), finger_);
            fingerDown_ = false;
            steeredLane_ = 0.0f;
            if (!eye_) {
                SlideTo(0.0f);
            } else if (!wasDown) {
                SteerByEye();
            }
        } else if (steering && eye_) {
            SteerByEye();
        } else if (steering && !options_.sloppy) {
            SteerTowardsBestLane();
        }
        Step();
    }
    if (fingerDown_) Pointer(static_cast<int>(PointerEvent::Kind::Up), finger_);
    fingerDown_ = false;
    eye_.reset();
}

// The finger goes down at the bottom middle and stays down; it moves where the eye, a frame
// at a time, says.
void Autoplay::SteerByEye() {
    InputController* input = InputController::instance;
    Camera* camera = Camera::main();
    if (!camera) return;
    const float y = 40.0f;
    if (!fingerDown_) {
        finger_ = Vec2(static_cast<float>(Screen::width()) * 0.5f, y);
        eye_->Begin(finger_.x, input->halfScreenWidth * input->maxValue.x);
        Pointer(static_cast<int>(PointerEvent::Kind::Down), finger_);
        fingerDown_ = true;
        return;
    }
    std::vector<GameObject*> riders;
    for (const Ref<PlayerController>& ref : LivePlay().playerControllers) {
        if (PlayerController* pc = ref.get()) riders.push_back(pc->gameObject());
    }
    const float x = eye_->Steer(PlayerEye::Look(*camera, riders, input->gameObject()));
    if (x != finger_.x) {
        finger_.x = x;
        Pointer(static_cast<int>(PointerEvent::Kind::Move), finger_);
    }
}

bool Autoplay::PromptWaiting() {
    for (TutorialTrigger* t : FindObjectsOfType<TutorialTrigger>()) {
        if (t->enabled() && t->canvas) return true;
    }
    return false;
}

// Where the riders stand on the board once the course starts: the steering keeps their
// bodies, not the board's middle, clear of the blocks.
void Autoplay::ReadRiders() {
    silhouette_.clear();
    riderCentres_.clear();
    InputController* input = InputController::instance;
    if (!input) return;
    const Vec3 board = input->transform()->position();
    for (const Ref<PlayerController>& ref : LivePlay().playerControllers) {
        PlayerController* pc = ref.get();
        if (!pc || !pc->hipRB) continue;
        riderCentres_.push_back(pc->hipRB->transform()->position().x - board.x);
        for (Collider* c : pc->GetComponentsInChildren<Collider>()) {
            if (c->isTrigger() || !c->attachedRigidbody()) continue;
            const Vec3 p = c->transform()->position();
            silhouette_.push_back({p.x - board.x, p.y});
        }
    }
    if (riderCentres_.empty()) riderCentres_.push_back(0.0f);
}

// The lanes are where the course puts its blocks and coins, as seen by each rider. The nearest
// lane to the board's steered one where the riders' bodies stay clear of the blocks over the
// look-ahead wins; more coins win first. A still block only meets the parts of a body below its
// top (raised arms pass over it); a moving one meets all of it.
void Autoplay::SteerTowardsBestLane() {
    InputController* input = InputController::instance;
    Transform* board = input->transform();
    const Vec3 at = board->position();
    if (std::abs(at.x - steeredLane_) > kOnLane) return;
    struct Block {
        float lo, hi;      // its width across the course, world x
        float z, behind;   // along the course from the board, and how far it reaches back
        float minX, maxX;  // the part of a rider at its height, from the board's middle
    };
    std::vector<Block> blocks;
    std::vector<Vec3> coins;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Obstacle")) {
        Transform* t = o->transform();
        const Vec3 p = t->position(), size = t->lossyScale();
        Obstacle* animated = o->GetComponentInParent<Obstacle>();
        const float top = animated ? std::numeric_limits<float>::max() : p.y + 0.5f * size.y;
        Block b{p.x - 0.5f * std::abs(size.x),
                p.x + 0.5f * std::abs(size.x),
                (animated ? animated->transform()->position().z : p.z) - at.z,
                animated ? 0.6f + kSwingReach : 0.6f,
                0.0f,
                0.0f};
        b.minX = std::numeric_limits<float>::max();
        b.maxX = std::numeric_limits<float>::lowest();
        for (const Vec2& part : silhouette_) {
            if (part.y > top + kBodyPad) continue;
            b.minX = std::min(b.minX, part.x - kBodyPad);
            b.maxX = std::max(b.maxX, part.x + kBodyPad);
        }
        if (b.minX <= b.maxX) blocks.push_back(b);
    }
    for (Coin* c : FindObjectsOfType<Coin>())
        coins.push_back(c->transform()->position() - at);
    const float scale = std::max(1.0f, CourseSpeed() / kReadSpeed);
    const float lookAhead = kLookAhead * scale, crossing = kCrossing * scale;
    std::vector<float> lanes{0.0f, -kLaneStep, kLaneStep};
    auto addLane = [&lanes](float x) {
        x = std::clamp(std::round(x * 20.0f) / 20.0f, -kBoardRange, kBoardRange);
        if (std::find(lanes.begin(), lanes.end(), x) == lanes.end()) lanes.push_back(x);
    };
    for (float centre : riderCentres_) {
        for (const Block& b : blocks)
            addLane(0.5f * (b.lo + b.hi) - centre);
        for (const Vec3& c : coins)
            addLane(c.x + at.x - centre);
    }
    auto ahead = [lookAhead](float z, float behind) { return z > -behind && z < lookAhead; };
    auto meets = [](const Block& b, float from, float to) { return b.lo < to && b.hi > from; };
    float best = steeredLane_;
    int bestCoins = -1;
    bool bestFree = false;
    for (float lane : lanes) {
        bool clear = true;
        int taken = 0;
        // A board goes one lane a swipe, so a longer way needs a longer free stretch.
        const float swipes = std::max(1.0f, std::ceil(std::abs(lane - at.x) / kLaneStep - 0.3f));
        // The lane itself over the whole look-ahead, and what the riders sweep across on the
        // way (not where they are now) over the stretch they need to get there.
        for (const Block& b : blocks) {
            const bool inLane = meets(b, lane + b.minX, lane + b.maxX);
            const bool crossed =
                meets(b, std::min(lane, at.x) + b.minX, std::max(lane, at.x) + b.maxX) &&
                !meets(b, at.x + b.minX, at.x + b.maxX);
            clear = clear && !(ahead(b.z, b.behind) && inLane) &&
                    !(b.z > -b.behind && b.z < crossing * swipes && crossed);
        }
        for (const Vec3& c : coins) {
            bool reached = false;
            for (float centre : riderCentres_)
                reached = reached || std::abs(c.x + at.x - lane - centre) < kCoinReach;
            taken += ahead(c.z, 0.3f) && reached;
        }
        bool better = clear > bestFree || (clear == bestFree && taken > bestCoins) ||
                      (clear == bestFree && taken == bestCoins &&
                       std::abs(lane - steeredLane_) < std::abs(best - steeredLane_));
        if (better) {
            best = lane;
            bestCoins = taken;
            bestFree = clear;
        }
    }
    if (!bestFree || best == steeredLane_) return;
    // One lane at a time, each once the board is on the last: a board yanked across the
    // whole track throws its rider.
    float lane = best;
    if (std::abs(best - steeredLane_) > kLaneStep + 0.05f)
        lane = steeredLane_ + (best > steeredLane_ ? kLaneStep : -kLaneStep);
    SlideTo(lane);
}

// The steering value follows how far the finger travelled from its press at the bottom
// middle, so a lane is a finger offset of the lane over half the screen width.
void Autoplay::SlideTo(float lane) {
    InputController* input = InputController::instance;
    // A mirrored steering has a negative half width: the finger then goes the other way.
    const float half = input->halfScreenWidth;
    const Vec2 origin(static_cast<float>(Screen::width()) * 0.5f, 40.0f);
    if (!fingerDown_) {
        finger_ = origin;
        Pointer(static_cast<int>(PointerEvent::Kind::Down), finger_);
        fingerDown_ = true;
        Step();
    }
    const Vec2 from = finger_;
    const Vec2 to = origin + Vec2(lane * half, 0.0f);
    // An unhurried finger: a board yanked across lanes throws its rider off.
    const int frames = std::max(
        kSwipeFrames, static_cast<int>(std::abs((to.x - from.x) / half) * kSwipeFramesPerLane));
    for (int i = 1; i <= frames; ++i) {
        finger_ = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        Pointer(static_cast<int>(PointerEvent::Kind::Move), finger_);
        Step();
    }
    steeredLane_ = lane;
}

std::string Autoplay::DeathReason() const {
    PlayManager* pm = Play();
    if (!pm) return "the game scene went away";
    for (const Ref<PlayerController>& ref : pm->playerControllers) {
        PlayerController* pc = ref.get();
        PlayerController* copy = pc ? pc->myDummy.get() : nullptr;
        if (!copy || !copy->dead) continue;
        // The balance check kills past 20 degrees of hip tilt; a death short of that was an
        // obstacle.
        if (copy->hipBone && !copy->firstCheck &&
            math::Angle(copy->initial_hipRotation, copy->hipBone->rotation()) > 20.0f)
            return "fell";
        return "died";
    }
    return pm->gameOver ? "game over" : "died";
}

// A tap where the button is on top and as far from every handle button as it can be, so the
// handle picking (which runs on every touch) leaves the pose alone.
bool Autoplay::Tap(const Ref<GameObject>& target, const char* what, Result& result) {
    GameObject* button = target.get();
    auto* rect = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!rect || !button->activeInHierarchy()) return false;
    Vec2 c[4];
    rect->GetWorldCorners(c);
    bool found = false;
    Vec2 best{0.0f};
    float bestClearance = -1.0f;
    for (int iy = 1; iy < 8; ++iy) {
        for (int ix = 1; ix < 8; ++ix) {
            Vec2 p = c[0] + (c[2] - c[0]) * Vec2(ix / 8.0f, iy / 8.0f);
            UiEventSystem* events = UiEventSystem::Find();
            if (!events || events->RaycastTarget(p) != button) continue;
            float clearance = 1e9f;
            for (const Ref<PlayerController>& ref : LivePlay().playerControllers) {
                if (PlayerController* pc = ref.get()) {
                    for (const auto& h : pc->allHandles) {
                        if (h.button && h.button->gameObject()->activeInHierarchy())
                            clearance =
                                std::min(clearance,
                                         glm::distance(PlayerController::ButtonScreenPoint(h), p));
                    }
                }
            }
            if (clearance > bestClearance) {
                bestClearance = clearance;
                best = p;
                found = true;
            }
        }
    }
    if (!found) return false;
    if (options_.pressMiddle) best = (c[0] + c[2]) * 0.5f;
    if (bestClearance < 100.0f)
        result.notes.push_back(std::string("the ") + what + " lies within 100 px of a handle");
    Pointer(static_cast<int>(PointerEvent::Kind::Down), best);
    Step();
    Pointer(static_cast<int>(PointerEvent::Kind::Up), best);
    Step(2);
    return true;
}

Vec3 Autoplay::BoneOf(PlayerController* pc, size_t index) const {
    const auto& h = pc->allHandles[index];
    return h.bodyPart ? h.bodyPart->position() : pc->transform()->position();
}

// Where the handle's body part belongs now: the hips at their pictured place (the pair's
// spacing is part of the goal), every other part at the root plus its pictured offset.
Vec3 Autoplay::GoalOf(PlayerController* pc, size_t index) const {
    const auto& list = LivePlay().playerControllers;
    size_t c = std::find(list.begin(), list.end(), Ref<PlayerController>(pc)) - list.begin();
    const Goal& g = goals_.at(c);
    if (index + 1 == pc->allHandles.size()) return g.bodyParts.at(index);
    const Transform* part = pc->allHandles[index].bodyPart.get();
    Vec3 root = pc->transform()->position();
    if (part == pc->headBone.get()) return root + pc->headGoalPosition;
    if (part == pc->handL.get()) return root + pc->handLGoalPosition;
    if (part == pc->handR.get()) return root + pc->handRGoalPosition;
    if (part == pc->footL.get()) return root + pc->footLGoalPosition;
    if (part == pc->footR.get()) return root + pc->footRGoalPosition;
    return root + (g.bodyParts.at(index) - g.root);
}

// The foot a one-leg pose stands on: its goal is on the ground and the other foot's is lifted.
bool Autoplay::IsStandingFoot(PlayerController* pc, size_t index) const {
    const Transform* part = pc->allHandles[index].bodyPart.get();
    if (!part || (part != pc->footL.get() && part != pc->footR.get())) return false;
    const Vec3& mine = part == pc->footL.get() ? pc->footLGoalPosition : pc->footRGoalPosition;
    const Vec3& other = part == pc->footL.get() ? pc->footRGoalPosition : pc->footLGoalPosition;
    return other.y - mine.y > kLifted;
}

// The limb a hurried player gets worst. In a one-leg pose that is the standing foot: it has
// to come in under the body, and a foot short of that is the one placement the balance
// cannot forgive (the raised limbs barely move the weight). Otherwise it is the limb
// farthest from its goal in the drag plane.
int Autoplay::WorstLimb(const std::vector<Item>& order, const std::vector<size_t>& limbs) const {
    int worst = -1;
    bool worstStands = false;
    float worstDistance = -1.0f;
    for (size_t k : limbs) {
        const Item& it = order[k];
        PlayerController* pc = it.pc.get();
        if (!pc) continue;
        bool stands = IsStandingFoot(pc, it.index);
        float d = glm::length(Vec2(GoalOf(pc, it.index) - BoneOf(pc, it.index)));
        if (stands < worstStands) continue;
        if (stands > worstStands || d > worstDistance) {
            worst = static_cast<int>(k);
            worstStands = stands;
            worstDistance = d;
        }
    }
    return worst;
}

void Autoplay::MeasureStart(Result& result) {
    // Nothing has moved since the start pose was measured, so the parts' distances are its.
    const std::vector<Ref<PlayerController>>& pcs = LivePlay().playerControllers;
    float accuracy = 0.0f;
    int n = 0;
    for (const Ref<PlayerController>& ref : pcs) {
        PlayerController* pc = ref.get();
        if (!pc) continue;
        float total = 0.0f;
        for (const PlayerController::Handle& h : pc->allHandles) {
            const float off = pc->PartInaccuracy(h);
            if (off < 0.0f) continue;
            total += off;
            result.partsToMove += off >= pc->limbTolerance;
        }
        result.startDistance += total;
        accuracy += std::clamp(1.0f - total / std::max(pc->maxInaccuracy, 1.0f), 0.0f, 1.0f);
        ++n;
    }
    result.startAccuracy = n > 0 ? accuracy / static_cast<float>(n) : 0.0f;
}

void Autoplay::MeasureStance(Result& result) {
    bool any = false;
    for (const Ref<PlayerController>& ref : LivePlay().playerControllers) {
        PlayerController* pc = ref.get();
        if (!pc || !pc->footL || !pc->footR) continue;
        const Vec3 w = pc->CentreOfMass();
        const Vec3 l = pc->footL->position(), r = pc->footR->position();
        float lo = std::min(l.x, r.x), hi = std::max(l.x, r.x);
        if (l.y - r.y > PlayerController::kFootLifted) lo = hi = r.x;
        if (r.y - l.y > PlayerController::kFootLifted) lo = hi = l.x;
        const float slack = PlayerController::kSupportSlack;
        const float margin = std::min(w.x - (lo - slack), (hi + slack) - w.x);
        result.stanceMargin = any ? std::min(result.stanceMargin, margin) : margin;
        any = true;
    }
}

float Autoplay::LevelAccuracy() const {
    return ScoreManager::instance ? ScoreManager::instance->accuracy : 0.0f;
}

// The drag's objects this frame. A reload takes them away mid-drag: the finger comes up
// where it is and the attempt ends there.
Autoplay::Dragged Autoplay::Resolve(const Item& item, Vec2 finger) {
    Dragged d;
    d.pc = item.pc.get();
    if (d.pc && item.index < d.pc->allHandles.size()) {
        d.camera = d.pc->mainCamera;
        d.bone = d.pc->allHandles[item.index].bodyPart.get();
    }
    if (d.pc && d.camera && d.bone) return d;
    Pointer(static_cast<int>(PointerEvent::Kind::Up), finger);
    Step();
    throw LevelFailed("the character went away during a drag");
}

// Drags one handle from its button toward `aim` and, with `correct`, keeps the finger down
// while it walks the target until the bone sits on its goal: the IK bends toward the target
// but a limb at its reach or the head's short solver can stop short. Returns the bone's
// remaining distance from the goal in the drag plane.
float Autoplay::DragHandle(const Item& item, const Vec3& aim, bool correct) {
    const size_t index = item.index;
    {
        PlayerController* pc = item.pc.get();
        if (!pc || index >= pc->allHandles.size()) return 0.0f;
        const PlayerController::Handle& h = pc->allHandles[index];
        if (!h.button || !h.bodyPart || !pc->mainCamera) return 0.0f;
    }
    Vec2 finger = PlayerController::ButtonScreenPoint(item.pc->allHandles[index]);
    const Vec2 from = finger;
    Pointer(static_cast<int>(PointerEvent::Kind::Down), finger);
    Step();
    Dragged d = Resolve(item, finger);
    if (d.pc->selectedHandle != static_cast<int>(index)) {
        Pointer(static_cast<int>(PointerEvent::Kind::Up), finger);
        Step(2);
        return -1.0f;
    }
    auto move = [&](Vec2 to) {
        finger = to;
        Pointer(static_cast<int>(PointerEvent::Kind::Move), finger);
        Step();
        d = Resolve(item, finger);
    };
    // The root drag puts the hips under the finger; a limb drag puts the target there, and
    // the bone follows it through the IK.
    Vec3 point = aim;
    Vec2 to = DragMapping::WorldToPointer(*d.camera, point);
    for (int i = 1; i <= kDragFrames; ++i)
        move(from + (to - from) * (static_cast<float>(i) / kDragFrames));
    auto planeError = [&] { return Vec2(GoalOf(d.pc, index) - d.bone->position()); };
    Vec2 err = planeError();
    if (correct) {
        float best = glm::length(err);
        int stale = 0;
        Vec3 last = d.bone->position();
        for (int i = 0; i < kCorrectionFrames; ++i) {
            Vec3 now = d.bone->position();
            bool settled = i > 0 && glm::distance(now, last) < kSettled;
            last = now;
            if (settled && glm::length(err) <= kOnGoal) break;
            // Walk the target only once the bone has stopped following it: the head's solver
            // takes a few frames, and pushing while it still moves overshoots.
            if (settled) {
                Vec3 goal = GoalOf(d.pc, index);
                point += Vec3(err, 0.0f);
                // A goal the limb cannot reach would pull the target away for good.
                Vec2 drift = Vec2(point - goal);
                if (glm::length(drift) > 0.5f)
                    point = goal + Vec3(glm::normalize(drift) * 0.5f, 0.0f);
                point.y = std::clamp(point.y, PlayerController::groundHeight,
                                     PlayerController::ceilingHeight);
                move(DragMapping::WorldToPointer(*d.camera, point));
            } else {
                Step();
                d = Resolve(item, finger);
            }
            err = planeError();
            float e = glm::length(err);
            if (e < best - 1e-4f) {
                best = e;
                stale = 0;
            } else if (settled && ++stale >= 6) {
                break;
            }
        }
    }
    // The drag step measures the bones the IK solved a frame earlier: hold still until the
    // accuracy has seen where they came to rest.
    Step(2);
    d = Resolve(item, finger);
    finger = DragMapping::WorldToPointer(*d.camera, point);
    Pointer(static_cast<int>(PointerEvent::Kind::Up), finger);
    Step(2);
    d = Resolve(item, finger);
    return glm::length(planeError());
}

void Autoplay::PoseAll(Result& result) {
    const std::vector<Ref<PlayerController>> characters = LivePlay().playerControllers;
    auto isRoot = [](const Item& it) {
        PlayerController* pc = it.pc.get();
        return pc && it.index + 1 == pc->allHandles.size();
    };
    // Hips first: moving them carries the limb targets along.
    std::vector<Item> order;
    for (const Ref<PlayerController>& ref : characters) {
        if (PlayerController* pc = ref.get(); pc && !pc->allHandles.empty())
            order.push_back({ref, pc->allHandles.size() - 1});
    }
    for (const Ref<PlayerController>& ref : characters) {
        if (PlayerController* pc = ref.get()) {
            for (size_t i = 0; i + 1 < pc->allHandles.size(); ++i)
                order.push_back({ref, i});
        }
    }
    // The goal of a handle, for a character still there (a drag ends the attempt otherwise).
    auto goalOf = [this](const Item& it) {
        PlayerController* pc = it.pc.get();
        if (!pc) throw LevelFailed("the character went away during a drag");
        return GoalOf(pc, it.index);
    };

    // Sloppy: once the hips are placed, the limb the careless player gets worst is only
    // brought half-way.
    int sloppy = -1;
    if (options_.sloppy) {
        for (const Item& it : order) {
            if (isRoot(it)) DragHandle(it, goalOf(it), true);
        }
        std::vector<size_t> limbs;
        for (size_t k = 0; k < order.size(); ++k) {
            if (!isRoot(order[k])) limbs.push_back(k);
        }
        sloppy = WorstLimb(order, limbs);
        if (sloppy >= 0) {
            const Item& it = order[sloppy];
            Vec3 bone = BoneOf(it.pc.get(), it.index);
            Vec3 half = bone + (goalOf(it) - bone) * 0.5f;
            std::string part = it.pc->allHandles[it.index].bodyPart->gameObject()->name() + " of " +
                               it.pc->gameObject()->name();
            DragHandle(it, half, false);
            result.notes.push_back("sloppy: " + part + " left half-way");
        }
    }

    float last = -1.0f;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        for (size_t k = 0; k < order.size(); ++k) {
            if (static_cast<int>(k) == sloppy) continue;
            const Item& it = order[k];
            if (DragHandle(it, goalOf(it), true) < 0.0f)
                result.notes.push_back("a drag picked another handle");
        }
        float acc = LevelAccuracy();
        if (acc <= last + 1e-3f) break;
        last = acc;
    }
}

}  // namespace pg
