#include "platform/app/InputScript.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pg {

namespace {
// Pointer positions are pixels; anything beyond this is no screen a script could mean.
constexpr double kMaxCoordinate = 1e5;
constexpr long kMaxFrame = 1000000000;
constexpr size_t kMaxBytes = size_t{4} * 1024 * 1024;

bool WholeWord(const std::string& text, long& out) {
    size_t used = 0;
    try {
        out = std::stol(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

bool NumberWord(const std::string& text, double& out) {
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(out);
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a readable file";
        return false;
    }
    if (std::filesystem::file_size(path, ec) > kMaxBytes || ec) {
        error = path + ": larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    if (!Parse(text, error)) {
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
        std::string when, kind, xWord, yWord, extra;
        if (!(words >> when) || when[0] == '#') continue;
        const std::string at = "line " + std::to_string(number) + ": ";
        Entry e;
        if (when[0] == '@') {
            e.atTime = true;
            if (!NumberWord(when.substr(1), e.seconds) || e.seconds < 0 || e.seconds > 1e7) {
                error = at + "bad time \"" + when + "\"";
                return false;
            }
        } else if (!WholeWord(when, e.frame) || e.frame < 0 || e.frame > kMaxFrame) {
            error = at + "bad frame \"" + when + "\"";
            return false;
        }
        if ((words >> kind) && kind == "key") {
            // Key names may hold a space ("AC Back"): the rest of the line is the name.
            std::getline(words >> std::ws, e.key);
            while (!e.key.empty() && std::isspace(static_cast<unsigned char>(e.key.back())))
                e.key.pop_back();
            if (e.key.empty()) {
                error = at + "expected <frame> key <name>";
                return false;
            }
            entries_.push_back(e);
            continue;
        }
        if (!(words >> xWord >> yWord) || (words >> extra)) {
            error = at + "expected <frame> down|move|up <x> <y>";
            return false;
        }
        double x = 0, y = 0;
        if (!NumberWord(xWord, x) || !NumberWord(yWord, y) || std::fabs(x) > kMaxCoordinate ||
            std::fabs(y) > kMaxCoordinate) {
            error = at + "the position must be two finite numbers within " +
                    std::to_string(static_cast<long>(kMaxCoordinate)) + " pixels";
            return false;
        }
        if (kind == "down") {
            e.event.kind = PointerEvent::Kind::Down;
        } else if (kind == "move") {
            e.event.kind = PointerEvent::Kind::Move;
        } else if (kind == "up") {
            e.event.kind = PointerEvent::Kind::Up;
        } else {
            error = at + "unknown event \"" + kind + "\"";
            return false;
        }
        e.event.position = {static_cast<float>(x), static_cast<float>(y)};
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
        if (e.key.empty()) {
            input.Queue(e.event);
        } else {
            input.QueueKey(e.key);
        }
    }
}

}  // namespace pg
