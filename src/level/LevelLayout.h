#pragma once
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

    static void Append(std::string& obstacles, std::string& positions, int templateIndex, float z);
    // The shortest text that reads back as the same float.
    static std::string FormatFloat(float value);

    // The entries of a stored layout, or nothing with a reason when it does not fit
    // templateCount templates (an index out of range, an entry that does not parse, fewer
    // positions than obstacles, a negative or non-finite position).
    static std::optional<std::vector<Entry>> Parse(const std::string& obstacles,
                                                   const std::string& positions, int templateCount,
                                                   std::string& problem);
};

}  // namespace pg
