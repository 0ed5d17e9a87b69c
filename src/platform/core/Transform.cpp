/*
 * Keeps a local position, rotation and scale per node and derives world values from the parent
 * chain only when asked. Setters store local values and call MarkStale; world getters go through
 * Refresh, which recomputes a stale node after its ancestors. World setters convert into the
 * parent's space and then use the local ones. parent_ and children_ mirror each other, so
 * reparenting has to change both sides.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PositionOwner.h"
#include "platform/core/Reflector.h"

namespace pg {

const TypeInfo& TransformType() {
    return TypeOf<Transform>();
}
const TypeInfo& Transform::GetType() const {
    return TypeOf<Transform>();
}

// The version rises on each call, but the walk stops at a node that is already stale. That is
// enough because Refresh cleans ancestors first, so nothing below a stale node can be clean.
void Transform::MarkStale() {
    ++version_;
    if (stale_) return;
    stale_ = true;
    for (Transform* c : children_)
        c->MarkStale();
}

void Transform::Refresh() const {
    if (!stale_) return;
    Mat4 local = math::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        world_ = math::AffineMultiply(parent_->localToWorldMatrix(), local);
        // World rotation is built from quaternions rather than taken out of the matrix, where
        // scale is mixed in.
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    stale_ = false;
}

// Sums the versions up to the root, so a change to any ancestor shows without touching the
// descendants. A node at 3 under a root at 5 reads 8, and 9 once the root moves.
uint64_t Transform::version() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_)
        v += t->version_;
    return v;
}

Vec3 Transform::localEulerAngles() const {
    return math::ToEuler(localRotation_);
}

// Tells the position owner about the write. The owner itself uses SetLocalPositionFromOwner, which
// skips the call and so avoids notifying it of its own write.
void Transform::SetLocalPosition(const Vec3& p) {
    SetLocalPositionFromOwner(p);
    if (positionOwner_) positionOwner_->OnLocalPositionWritten(p);
}

void Transform::SetLocalPositionFromOwner(const Vec3& p) {
    localPosition_ = p;
    MarkStale();
}

void Transform::SetLocalRotation(const Quat& q) {
    float len = glm::length(q);
    // Stored with unit length; a quaternion too short to normalise becomes the identity.
    localRotation_ = len > math::kEpsilon ? q / len : Quat(1, 0, 0, 0);
    MarkStale();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkStale();
}

void Transform::SetLocalEulerAngles(const Vec3& degrees) {
    SetLocalRotation(math::FromEuler(degrees));
}

const Mat4& Transform::localToWorldMatrix() const {
    Refresh();
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

Vec3 Transform::eulerAngles() const {
    return math::ToEuler(rotation());
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate under a rotated
// node with uneven scale.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    if (parent_) {
        SetLocalPosition(parent_->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

// World rotation is parent * local, so the local part is the parent's inverse times q.
void Transform::SetRotation(const Quat& q) {
    if (parent_) {
        SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

void Transform::SetEulerAngles(const Vec3& degrees) {
    SetRotation(math::FromEuler(degrees));
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    // With w = 1 the matrix's translation applies; TransformVector uses 0 to leave it out, and
    // TransformDirection applies rotation alone, which keeps the length.
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::TransformDirection(const Vec3& d) const {
    return rotation() * d;
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}

Vec3 Transform::TransformVector(const Vec3& v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0.0f));
}

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(worldToLocalMatrix() * Vec4(v, 0.0f));
}

// A delta that is not in world space follows the node's own axes, turned but not scaled.
void Transform::Translate(const Vec3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    Quat r = math::FromEuler(eulerDegrees);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; on the right, as below, about the
        // node's own.
        SetRotation(r * rotation());
    } else {
        SetLocalRotation(localRotation_ * r);
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = math::AngleAxis(degrees, axis);
    // Swings the offset from the point, then turns the node by the same amount: 180 degrees about
    // y around the origin takes (2, 0, 0) to (-2, 0, 0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::length2(dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

// A node counts as a child of itself, which is how SetParent also refuses a node as its own
// parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

// Only unlinks the two sides; SetParent marks the world values stale afterwards.
void Transform::DetachFromParent() {
    if (!parent_) return;
    ++hierarchyEpoch_;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

// With worldPositionStays the local values are recomputed to hold the world pose; without it they
// are kept and the node moves with its new parent. A null parent makes it a root.
bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("cannot parent \"" + name() + "\" under its own descendant \"" + parent->name() +
                   "\"");
        return false;
    }
    // Read before unlinking, because these values depend on the old chain.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    // A node at 2 under a parent at 5 takes 7 here and 8 after MarkStale, so even under a parent
    // at 0 it cannot repeat the old sum.
    version_ = version();  // MarkStale below then lifts it past the old chain's sum
    DetachFromParent();
    parent_ = parent;
    ++hierarchyEpoch_;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // A parent scale of zero cannot be divided out: world scale 6 becomes 3 under a parent
            // scale of 2 but stays 6 under 0.
            auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                           safeDiv(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkStale();
    gameObject()->OnParentChanged();
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The node is removed first, so index counts the other siblings: in A, B, C, moving A to 1 gives
// B, A, C. Larger values clamp to the end.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The count still includes this node, so it is one too high; the clamp in SetSiblingIndex
    // brings it down to the last place.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Walks one name per level, as in "arm/hand", looking at direct children and taking the first
// match. An empty path returns this node, and a missing name gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->name() == part) {
                next = c;
                break;
            }
        }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace pg
