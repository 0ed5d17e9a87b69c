#include "tools/PlayerEye.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace pg {

namespace {

// The frames a thing's motion is read over (s): long enough to see a far row move.
constexpr double kMotionSpan = 0.1;
// What the eye keeps (s) past the reaction time.
constexpr double kMemory = 1.0;
// A thing this far past the board's front (its depth over the board's) is behind the riders.
constexpr float kPassed = 1.2f;
// Room kept round the riders' parts, as a share of the board's drawn width.
constexpr float kPad = 0.12f;
// How far ahead (s) the eye plans; later hits all count the same.
constexpr float kHorizon = 6.0f;
// Hit times this close count as the same row.
constexpr float kRowTime = 0.25f;
// The aim's step across the screen (px).
constexpr float kStep = 2.0f;
// The share of the finger's travel the eye uses.
constexpr float kTravel = 0.9f;

// A box in a transform's local space, as the screen rectangle it draws to; invalid when any
// corner is behind the camera or the rectangle misses the screen.
PlayerEye::Box Project(const Camera& camera, const Transform& t, Vec3 lo, Vec3 hi, float width,
                       float height) {
    PlayerEye::Box b;
    b.id = &t;
    b.x0 = b.y0 = std::numeric_limits<float>::max();
    b.x1 = b.y1 = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 8; ++i) {
        Vec3 local((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        Vec3 s = camera.WorldToScreenPoint(t.TransformPoint(local));
        if (s.z <= camera.nearClipPlane) return {};
        b.x0 = std::min(b.x0, s.x);
        b.x1 = std::max(b.x1, s.x);
        b.y0 = std::min(b.y0, s.y);
        b.y1 = std::max(b.y1, s.y);
    }
    if (b.x1 < 0.0f || b.x0 > width || b.y1 < 0.0f || b.y0 > height) return {};
    return b;
}

bool ColliderBox(const Collider& c, Vec3& lo, Vec3& hi) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        lo = box->center - 0.5f * box->size;
        hi = box->center + 0.5f * box->size;
    } else if (const auto* ball = dynamic_cast<const SphereCollider*>(&c)) {
        lo = ball->center - Vec3(ball->radius);
        hi = ball->center + Vec3(ball->radius);
    } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        Vec3 half(cap->radius);
        half[std::clamp(cap->direction, 0, 2)] = std::max(cap->radius, 0.5f * cap->height);
        lo = cap->center - half;
        hi = cap->center + half;
    } else {
        return false;
    }
    return true;
}

// What a tagged thing draws: its renderer's mesh box, else its collider's.
PlayerEye::Box Drawn(const Camera& camera, const GameObject& o, float width, float height) {
    if (const auto* r = o.GetComponent<MeshRenderer>(); r && r->enabled()) {
        const Mesh& mesh = r->mesh();
        return Project(camera, *o.transform(), mesh.boundsMin, mesh.boundsMax, width, height);
    }
    Vec3 lo, hi;
    if (const auto* c = o.GetComponent<Collider>(); c && ColliderBox(*c, lo, hi))
        return Project(camera, *o.transform(), lo, hi, width, height);
    return {};
}

}  // namespace

PlayerEye::PlayerEye(Options options) : options_(options) {}

PlayerEye::View PlayerEye::Look(const Camera& camera, const std::vector<GameObject*>& riders,
                                const GameObject* board) {
    View v;
    v.time = Time::unscaledTime();
    v.width = static_cast<float>(camera.pixelWidth());
    v.height = static_cast<float>(camera.pixelHeight());
    const Transform* eye = camera.transform();
    // Parallel lines along the track all meet where the camera's view of its far end is.
    v.vanish = Vec2(camera.WorldToScreenPoint(eye->position() + Vec3(0.0f, 0.0f, 1e5f)));
    auto tagged = [&](const char* tag, std::vector<Box>& out) {
        for (GameObject* o : GameObject::FindGameObjectsWithTag(tag)) {
            if (!o->activeInHierarchy()) continue;
            if (Box b = Drawn(camera, *o, v.width, v.height); b.valid()) out.push_back(b);
        }
    };
    tagged("Obstacle", v.obstacles);
    tagged("Coin", v.coins);
    if (board) v.board = Drawn(camera, *board, v.width, v.height);
    for (GameObject* rider : riders) {
        if (!rider) continue;
        ++v.riders;
        for (Collider* c : rider->GetComponentsInChildren<Collider>()) {
            Vec3 lo, hi;
            if (c->isTrigger() || !c->attachedRigidbody() || !ColliderBox(*c, lo, hi)) continue;
            if (Box b = Project(camera, *c->transform(), lo, hi, v.width, v.height); b.valid())
                v.rider.push_back(b);
        }
    }
    return v;
}

void PlayerEye::Begin(float press, float reach) {
    press_ = finger_ = fingerAim_ = press;
    reach_ = std::abs(reach);
}

const PlayerEye::View* PlayerEye::SeenAt(double time) const {
    const View* seen = nullptr;
    for (const View& v : views_) {
        if (v.time <= time + 1e-6) seen = &v;
    }
    return seen;
}

// The things of `seen` at the board's row: sideways where they will pass it, their height
// there, and how soon they arrive, from how they moved since `before`. A thing on the ground
// shows its depth by its bottom edge: s times nearer the vanishing point than the board's
// front edge is s times as far, and s falls at one rate for all, as the course brings them. A
// thing that bobs or swings looks farther than it is by its bottom edge, exactly as far when it
// touches the ground: it is the least s it showed, aged at that rate.
std::vector<PlayerEye::Thing> PlayerEye::Read(const View& seen, const View& before) {
    std::vector<Thing> out;
    const float dt = static_cast<float>(seen.time - before.time);
    if (dt <= 0.0f || !seen.board.valid() || !before.board.valid()) return out;
    auto scale = [](const View& v, const Box& b) {
        const float below = v.vanish.y - b.y0;
        return below > 1.0f ? (v.vanish.y - v.board.y0) / below : 0.0f;
    };
    const Vec2 vp = seen.vanish, vb = before.vanish;
    struct Seen {
        const Box* box;
        float s, rate;
        Track track;
    };
    std::vector<Seen> all;
    std::vector<float> rates;
    for (const Box& b : seen.obstacles) {
        auto was = std::find_if(before.obstacles.begin(), before.obstacles.end(),
                                [&](const Box& o) { return o.id == b.id; });
        if (was == before.obstacles.end()) continue;
        const float s = scale(seen, b), sb = scale(before, *was);
        if (s <= 0.0f || sb <= 0.0f) continue;
        const float height = (b.y1 - b.y0) * s, heightBefore = (was->y1 - was->y0) * sb;
        const float centre = vp.x + (b.cx() - vp.x) * s;
        const float centreBefore = vb.x + (was->cx() - vb.x) * sb;
        Track track{s,
                    std::abs(height - heightBefore) > 0.03f * height + 1.0f ||
                        std::abs(centre - centreBefore) > 2.0f,
                    seen.time, seen.time};
        if (auto it = tracks_.find(b.id); it != tracks_.end()) {
            track.moving = track.moving || it->second.moving;
            track.since = it->second.since;
            track.s = it->second.s;
            track.time = it->second.time;
        }
        const float rate = (sb - s) / dt;
        if (!track.moving && seen.time - track.since > 0.3 && s > 1.02f) rates.push_back(rate);
        all.push_back({&b, s, rate, track});
    }
    if (!rates.empty()) {
        std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
        closing_ = rates[rates.size() / 2];
    }
    std::map<const void*, Track> tracks;
    for (Seen& e : all) {
        const Box& b = *e.box;
        Track& track = e.track;
        const float closing = closing_ > 1e-3f ? closing_ : std::max(e.rate, 1e-3f);
        if (track.moving && track.time < seen.time) {
            const auto since = static_cast<float>(seen.time - track.time);
            track.s = std::min(e.s, track.s - closing * since);
        } else {
            track.s = e.s;
        }
        track.time = seen.time;
        tracks[b.id] = track;
        // A swinging thing may reach back past where it is reckoned to be: it has gone only
        // once its bottom edge, which makes it look farther than it is, has passed too.
        if (std::max(track.s, track.moving ? e.s : 0.0f) < 1.0f / kPassed) continue;
        Thing t;
        t.moving = track.moving;
        t.arrives = std::max(0.0f, (track.s - 1.0f) / closing);
        t.x0 = vp.x + (b.x0 - vp.x) * track.s;
        t.x1 = vp.x + (b.x1 - vp.x) * track.s;
        t.height = (b.y1 - b.y0) * track.s;
        out.push_back(t);
    }
    tracks_ = std::move(tracks);
    return out;
}

// The board's response, from frames where the finger held still: how far the board goes for a
// finger's travel, and how quickly it gets there.
void PlayerEye::Learn(const View& seen, const View& before) {
    const float dt = static_cast<float>(seen.time - before.time);
    if (dt <= 0.0f || !seen.board.valid() || !before.board.valid()) return;
    const float at = seen.board.cx();
    const float speed = (at - before.board.cx()) / dt;
    const float travel = seen.finger - press_;
    const bool held = std::abs(seen.finger - before.finger) < 0.5f;
    if (held && std::abs(speed) < 1.0f && std::abs(at - home_) > 8.0f && std::abs(travel) > 4.0f &&
        std::abs(travel) < (kTravel + 0.02f) * reach_) {
        gain_ = travel / (at - home_);
        learnt_ = true;
    }
    const float goal = home_ + travel / gain_;
    if (held && std::abs(speed) > 20.0f && (goal - at) * speed > 0.0f) {
        const float tau = (goal - at) / speed;
        if (tau > 0.02f && tau < 3.0f) settle_ = 0.8f * settle_ + 0.2f * tau;
    }
}

void PlayerEye::Decide(const View& seen, const View& before) {
    if (!seen.board.valid() || shape_.empty()) return;
    // While the camera moves, nothing's motion on screen is its own: wait for the view to
    // settle and read it afresh.
    if (glm::distance(seen.vanish, before.vanish) > 0.5f ||
        std::abs(seen.board.y0 - before.board.y0) > 0.5f) {
        tracks_.clear();
        return;
    }
    const std::vector<Thing> things = Read(seen, before);
    const float at = seen.board.cx();
    // A board for two is twice as wide; the room is a rider's share of it.
    const float pad = kPad * (seen.board.x1 - seen.board.x0) / static_cast<float>(riders_);
    float left = 0.0f, right = 0.0f;
    for (const Part& p : shape_) {
        left = std::min(left, p.x0);
        right = std::max(right, p.x1);
    }
    auto meets = [&](const Thing& t, float from, float to, float room) {
        for (const Part& p : shape_) {
            if (!t.moving && p.y > t.height + pad) continue;
            if (from + p.x0 - room < t.x1 && to + p.x1 + room > t.x0) return true;
        }
        return false;
    };
    // How long the board takes to come within the room kept from where it is now.
    auto travelTime = [&](float x) {
        const float d = std::abs(x - at);
        return d > pad ? settle_ * std::log(d / pad) : 0.0f;
    };
    // The row (in steps of kRowTime) of the first thing the riders would meet at x, or on the
    // way there before the board arrives (unless it is already in their way where they are).
    auto hitRow = [&](float x, float room) {
        float first = kHorizon;
        const float move = travelTime(x);
        for (const Thing& t : things) {
            if (t.arrives >= first) continue;
            const bool there = meets(t, x, x, room);
            const bool onTheWay = t.arrives < move &&
                                  meets(t, std::min(x, at), std::max(x, at), room) &&
                                  !meets(t, at, at, -pad);
            if (there || onTheWay) first = t.arrives;
        }
        return static_cast<int>(std::floor(first / kRowTime));
    };
    auto coinsAt = [&](float x) {
        int n = 0;
        for (const Box& c : seen.coins) {
            const float below = seen.vanish.y - c.y0;
            if (below <= 1.0f) continue;
            const float cx =
                seen.vanish.x + (c.cx() - seen.vanish.x) * (seen.vanish.y - seen.board.y0) / below;
            n += cx > x + left && cx < x + right;
        }
        return n;
    };
    // A player aims for the middle of a gap: the latest first meeting, then the most room
    // round the riders, then coins, then the least change of mind.
    struct Score {
        int hit, room, coins;
        float change;
        bool operator>(const Score& o) const {
            if (hit != o.hit) return hit > o.hit;
            if (room != o.room) return room > o.room;
            if (coins != o.coins) return coins > o.coins;
            return change < o.change;
        }
    };
    auto score = [&](float x) {
        const int hit = hitRow(x, 0.0f);
        int room = 0;
        for (float extra : {pad, 2.0f * pad, 3.0f * pad}) {
            if (hitRow(x, extra) < hit) break;
            ++room;
        }
        return Score{hit, room, coinsAt(x), std::abs(x - aim_)};
    };
    // Until the board has been seen to settle after a drag, its range is anywhere on screen.
    const float span = learnt_ ? reach_ / std::abs(gain_) : 0.5f * seen.width;
    // An aim chosen before the board's range was known may lie beyond it, where nothing is in
    // the way only because the board cannot get there.
    float best = std::clamp(aim_, home_ - span, home_ + span);
    Score bestScore = score(best);
    const int steps = static_cast<int>(std::floor(2.0f * span / kStep + 0.5f));
    for (int i = 0; i <= steps; ++i) {
        const float x = home_ - span + kStep * static_cast<float>(i);
        if (Score sc = score(x); sc > bestScore) {
            best = x;
            bestScore = sc;
        }
    }
    aim_ = best;
    // Short of the end of the finger's travel, so that where the board settles still tells.
    const float travel = kTravel * reach_;
    fingerAim_ = std::clamp(press_ + (aim_ - home_) * gain_, press_ - travel, press_ + travel);
}

float PlayerEye::Steer(View now) {
    const auto dt = static_cast<float>(started_ ? now.time - lastTime_ : 0.0);
    lastTime_ = now.time;
    now.finger = finger_;
    if (!started_ && now.board.valid()) {
        // The ride starts with the board on its middle lane, where a press puts it back.
        started_ = true;
        home_ = aim_ = now.board.cx();
        // The riders' shape on their board, as they stand posed at the start; a lean while the
        // board slides does not change where they will be once it stops.
        riders_ = std::max(1, now.riders);
        for (const Box& b : now.rider)
            shape_.push_back({b.x0 - home_, b.x1 - home_, b.y0 - now.board.y0});
    }
    views_.push_back(std::move(now));
    const double latest = views_.back().time;
    while (views_.size() > 2 && views_.front().time < latest - options_.reaction - kMemory)
        views_.pop_front();
    const View* seen = SeenAt(latest - options_.reaction);
    const View* before = seen ? SeenAt(seen->time - kMotionSpan) : nullptr;
    if (started_ && seen && before && seen != before) {
        Learn(*seen, *before);
        Decide(*seen, *before);
    }
    const float step = options_.fingerSpeed * std::max(dt, 0.0f);
    finger_ += std::clamp(fingerAim_ - finger_, -step, step);
    return finger_;
}

}  // namespace pg
