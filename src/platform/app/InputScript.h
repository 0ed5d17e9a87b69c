#pragma once
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace pg {

// Scripted pointer input for headless runs. One event a line:
//   <frame> down|move|up <x> <y>      at a frame number (1 = the first frame)
//   @<seconds> down|move|up <x> <y>   at a time since start (unscaled)
//   <frame>|@<seconds> key <name>     a key press by the device layer's name ("Escape")
//   <frame>|@<seconds> tap <object>   a press on the middle of the active UI object of that
//                                     name, lifted two frames later: a script that runs at
//                                     any screen size ("tap Play Button")
// Blank lines and lines starting with '#' are skipped.
class InputScript {
public:
    struct Entry {
        bool atTime = false;
        long frame = 0;
        double seconds = 0.0;
        PointerEvent event;
        std::string key;  // set for a key press instead of a pointer event
        std::string tap;  // set for a tap on a named UI object
        int line = 0;
    };

    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, std::string& error);
    void Add(const Entry& entry) { entries_.push_back(entry); }
    // Queues, in file order, the events whose frame or time has come.
    void Feed(Input& input, long frame, double unscaledSeconds);
    bool finished() const { return next_ >= entries_.size() && releases_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void Tap(Input& input, const Entry& e, long frame);

    struct Release {
        long frame;
        Vec2 position;
    };
    std::vector<Entry> entries_;
    size_t next_ = 0;
    std::vector<Release> releases_;
};

}  // namespace pg
