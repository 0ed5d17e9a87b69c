#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pg {

class PositionOwner;

// Placement of an object: local position, rotation and scale under its parent. World values
// are derived and cached; a change marks this transform and every descendant stale (a stale
// transform's descendants are always stale too, so marking stops at the first stale one).
class Transform final : public Component {
public:
    static constexpr const char* kTypeName = "Transform";
    const TypeInfo& GetType() const override;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const;
    // On an object whose position has an owner (a UI rectangle), position writes go through
    // to the owner, so its layout keeps them.
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const;
    // Product of the scales up the chain (exact only without rotated non-uniform scale).
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Re-parents; with worldPositionStays the world placement is kept, else the local one.
    // Refuses (and logs) a parent that lies inside this transform's own tree.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    // Grows whenever the world placement may have changed, here or in any ancestor: the sum
    // of the change counters up the chain (re-parenting jumps past the old sum).
    uint64_t version() const;

    // Grows whenever any transform anywhere changes parent: lets a solver check its chain
    // once per change instead of on every call.
    static uint64_t hierarchyEpoch() { return hierarchyEpoch_; }

    // The component that lays out this object's x and y, if any (set as it is added).
    PositionOwner* positionOwner() const { return positionOwner_; }
    // The owner's own write: stores the position without reporting it back.
    void SetLocalPositionFromOwner(const Vec3& p);

private:
    friend class GameObject;
    friend class Instantiator;
    friend class SceneLoader;
    friend class Engine;
    void MarkStale();
    void Refresh() const;
    void DetachFromParent();

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    PositionOwner* positionOwner_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool stale_ = true;
    uint64_t version_ = 0;
    static inline uint64_t hierarchyEpoch_ = 0;
};

}  // namespace pg
