#pragma once
#include <cstdint>

namespace pg {

// Generational handles into the physics world: a slot index plus the generation the slot had
// when the item was made. A handle whose item is gone reads as stale and is refused, never
// followed.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};

struct JointId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    bool operator==(const JointId&) const = default;
};

}  // namespace pg
