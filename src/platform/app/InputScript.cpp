#include "platform/app/InputScript.h"

#include <fstream>
#include <sstream>

namespace pg {

bool InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!Parse(ss.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool InputScript::Parse(const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string when, kind;
        if (!(words >> when) || when[0] == '#') continue;
        Entry e;
        float x = 0, y = 0;
        if (!(words >> kind >> x >> y)) {
            error = "line " + std::to_string(number) + ": expected <frame> down|move|up <x> <y>";
            return false;
        }
        try {
            if (when[0] == '@') {
                e.atTime = true;
                e.seconds = std::stod(when.substr(1));
            } else {
                e.frame = std::stol(when);
            }
        } catch (...) {
            error = "line " + std::to_string(number) + ": bad frame or time \"" + when + "\"";
            return false;
        }
        if (kind == "down") {
            e.event.kind = PointerEvent::Kind::Down;
        } else if (kind == "move") {
            e.event.kind = PointerEvent::Kind::Move;
        } else if (kind == "up") {
            e.event.kind = PointerEvent::Kind::Up;
        } else {
            error = "line " + std::to_string(number) + ": unknown event \"" + kind + "\"";
            return false;
        }
        e.event.position = {x, y};
        entries_.push_back(e);
    }
    return true;
}

void InputScript::Feed(Input& input, long frame, double unscaledSeconds) {
    // In file order, each event once, as soon as its frame or time has come.
    for (; next_ < entries_.size(); ++next_) {
        const Entry& e = entries_[next_];
        bool due = e.atTime ? e.seconds <= unscaledSeconds + 1e-9 : e.frame <= frame;
        if (!due) break;
        input.Queue(e.event);
    }
}

}  // namespace pg
