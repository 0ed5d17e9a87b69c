/*
 * Reads a text script of pointer, key and tap lines into entries and plays them into the input
 * queue as frames pass. Load bounds the file and hands its text to Parse, which checks each line
 * and appends an entry; Feed, called once a frame, walks the entries with a cursor that only moves
 * forward. A tap has its object looked up at the moment it falls due, and its lift waits in a
 * second list that Feed empties as the frames arrive.
 */
#include "platform/app/InputScript.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pg {

namespace {
// Pointer positions are pixels; anything beyond this is no screen a script could mean.
constexpr double kMaxCoordinate = 1e5;
// Fits a 32-bit long, and leaves room for the two frames Tap adds.
constexpr long kMaxFrame = 1000000000;
constexpr size_t kMaxBytes = size_t{4} * 1024 * 1024;

bool WholeWord(const std::string& text, long& out) {
    size_t used = 0;
    try {
        // stol throws both when there are no digits and when the number overflows; used then
        // exposes a tail, as in "12x".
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
    // Checked before reading, because the whole text is then held in memory; the limit is 4194304
    // bytes.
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
            // A lone "@" leaves an empty string, on which stod throws, so it is reported as a bad
            // time.
            if (!NumberWord(when.substr(1), e.seconds) || e.seconds < 0 || e.seconds > 1e7) {
                error = at + "bad time \"" + when + "\"";
                return false;
            }
        } else if (!WholeWord(when, e.frame) || e.frame < 0 || e.frame > kMaxFrame) {
            error = at + "bad frame \"" + when + "\"";
            return false;
        }
        e.line = number;
        if ((words >> kind) && (kind == "key" || kind == "tap")) {
            // Key and object names may hold spaces ("AC Back"): the rest of the line is the name.
            std::string& name = kind == "key" ? e.key : e.tap;
            std::getline(words >> std::ws, name);
            // This also drops the carriage return that getline leaves on files with Windows line
            // ends.
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                name.pop_back();
            if (name.empty()) {
                error = at + "expected <frame> " + kind + " <name>";
                return false;
            }
            entries_.push_back(e);
            continue;
        }
        // A missing kind lands here too, since the stream has already failed. A fifth word is an
        // error rather than ignored.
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
    // Lifts go first, so a tap due in this frame presses after an earlier one due for release has
    // been lifted.
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->frame > frame) {
            ++it;
            continue;
        }
        input.Queue({PointerEvent::Kind::Up, it->position});
        it = releases_.erase(it);
    }
    // In file order, each event once, as soon as its frame or time has come.
    for (; next_ < entries_.size(); ++next_) {
        const Entry& e = entries_[next_];
        // The small margin lets a time through when summed frame times fall just short of it.
        bool due = e.atTime ? e.seconds <= unscaledSeconds + 1e-9 : e.frame <= frame;
        // An entry not yet due holds back all that follow: with lines for frames 10 and then 5,
        // the second also waits until frame 10.
        if (!due) break;
        if (!e.tap.empty()) {
            Tap(input, e, frame);
        } else if (!e.key.empty()) {
            input.QueueKey(e.key);
        } else {
            input.Queue(e.event);
        }
    }
}

void InputScript::Tap(Input& input, const Entry& e, long frame) {
    GameObject* go = Engine::instance ? GameObject::Find(e.tap) : nullptr;
    RectTransform* rect = go ? go->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = go ? go->GetComponentInParent<Canvas>() : nullptr;
    if (!rect || !canvas) {
        // The run goes on: a shot one tap short is still worth looking at.
        Log::Warning("input line " + std::to_string(e.line) + ": no UI object \"" + e.tap +
                     "\" on screen at frame " + std::to_string(frame) + " to tap");
        return;
    }
    // The corners are read straight after, so pending layout changes have to be applied first.
    canvas->rootCanvas()->RebuildLayout();
    Vec2 corners[4];
    rect->GetWorldCorners(corners);
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    input.Queue({PointerEvent::Kind::Down, centre});
    // Counted from the frame the tap was sent: pressed at 10, lifted by the Feed for frame 12.
    releases_.push_back({frame + 2, centre});
}

}  // namespace pg
