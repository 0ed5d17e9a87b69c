#pragma once
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pg {

// The stored text of a generated obstacle course: template indices "3/0/2/" and z positions
// "65/128.5/190/", entry i of one belonging to entry i of the other. Numbers are written and
// read with a dot whatever the device's locale, so a layout always reads back.
class LevelLayout {
public:
    struct Entry {
        int templateIndex = 0;
        float z = 0.0f;
    };

    // Where a course's entries may lie. A stored layout is read back on every launch and every
    // attempt, so one outside the bounds its generator keeps to is not a course at all.
    struct Bounds {
        size_t maxEntries = std::numeric_limits<size_t>::max();
        // Every entry from firstZ (past the start zone) to before endZ, each next one at least
        // minGap further on.
        float firstZ = 0.0f;
        float endZ = std::numeric_limits<float>::infinity();
        float minGap = -std::numeric_limits<float>::infinity();
    };

    static void Append(std::string& obstacles, std::string& positions, int templateIndex, float z);
    // The shortest text that reads back as the same float.
    static std::string FormatFloat(float value);

    // The entries of a stored layout, or nothing with a reason when it does not fit
    // templateCount templates or the bounds (an index out of range, an entry that does not
    // parse, fewer positions than obstacles, a non-finite position, too many entries, a
    // position outside the course or too close to the one before). Reading stops at the first
    // fault, so an overlong text costs no more than the bounds allow.
    static std::optional<std::vector<Entry>> Parse(const std::string& obstacles,
                                                   const std::string& positions, int templateCount,
                                                   const Bounds& bounds, std::string& problem);
};

}  // namespace pg
