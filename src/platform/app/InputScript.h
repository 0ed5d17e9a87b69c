#pragma once
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace pg {

// Scripted pointer input for headless runs. One event a line:
//   <frame> down|move|up <x> <y>      at a frame number (1 = the first frame)
//   @<seconds> down|move|up <x> <y>   at a time since start (unscaled)
//   <frame>|@<seconds> key <name>     a key press by the device layer's name ("Escape")
// Blank lines and lines starting with '#' are skipped.
class InputScript {
public:
    struct Entry {
        bool atTime = false;
        long frame = 0;
        double seconds = 0.0;
        PointerEvent event;
        std::string key;  // set for a key press instead of a pointer event
    };

    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, std::string& error);
    void Add(const Entry& entry) { entries_.push_back(entry); }
    // Queues, in file order, the events whose frame or time has come.
    void Feed(Input& input, long frame, double unscaledSeconds);
    bool finished() const { return next_ >= entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

}  // namespace pg
