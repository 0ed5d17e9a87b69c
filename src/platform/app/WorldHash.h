#pragma once
#include <cstdint>
#include <string>

namespace pg {

class Engine;

// One number for what a frame shows: every live object's name, activity and world pose, and
// every UI rectangle on screen. Two runs that agree on it agree on the world.
class WorldHash {
public:
    static uint64_t Of(const Engine& engine);
    static std::string Hex(uint64_t hash);
};

}  // namespace pg
