#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsIds.h"

namespace pg {

// Finds contact enters by diffing this step's touching collider pairs with the last step's.
//
// Invariant: a pair is reported once when it starts touching and not again until it has been
// apart for a whole step. "Touching" needs a contact closer than the enter distance; once
// entered, any contact point Bullet keeps for the pair (up to its breaking threshold) keeps it
// alive, so jitter around the enter distance does not fire a second enter. Pairs are keyed by
// the two collider handles in a fixed order and reported sorted by key, so delivery order is
// deterministic.
class ContactPairs {
public:
    struct Contact {
        ColliderId a, b;  // a's key sorts first
        bool trigger = false;
        Vec3 point{0.0f};
        Vec3 normal{0.0f, 1.0f, 0.0f};  // world, from b towards a
        float distance = 0.0f;
    };

    void BeginStep();
    // One contact point between a and b; distance < 0 is penetration; normal points from b
    // towards a.
    void Add(ColliderId a, ColliderId b, bool trigger, float distance, const Vec3& point,
             const Vec3& normal);
    // Pairs that started touching this step; the step's pairs become the previous ones.
    const std::vector<Contact>& EndStep();
    // Forgets pairs of a removed collider so that it enters afresh when it comes back.
    void Forget(ColliderId id);
    size_t activeCount() const { return previous_.size(); }

    static constexpr float kEnterDistance = 0.01f;

private:
    static uint64_t Key(ColliderId id) { return (uint64_t(id.index) << 32) | id.generation; }
    struct Entry {
        uint64_t ka, kb;
        bool touching;
        Contact contact;
    };
    std::vector<Entry> current_;
    std::vector<std::pair<uint64_t, uint64_t>> previous_;
    std::vector<Contact> enters_;
};

}  // namespace pg
