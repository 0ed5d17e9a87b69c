/*
 * Writes an obstacle course as two parallel texts and reads them back, refusing one that breaks
 * its bounds. Append adds an entry to both texts in the same call, with FormatFloat picking digits
 * that survive the round trip. Parse cuts one entry from each text per turn and returns either the
 * whole course or nothing, with the reason in problem. No state is kept between calls.
 */
#include "level/LevelLayout.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "flow/SettingKeys.h"

namespace pg {

namespace {

std::string Quoted(const char* key) {
    return "\"" + std::string(key) + "\"";
}

// Cuts text at its first "/" as the stored format does; false when no "/" ends the entry.
bool CutEntry(std::string_view& text, std::string_view& entry) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    entry = text.substr(0, slash);
    text.remove_prefix(slash + 1);
    return true;
}

// The whole entry must be the number: "3x" fails, as does a value too large for int. "-1" does
// parse, so Parse has to check the sign itself.
bool ParseIndex(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    std::istringstream in{std::string(s)};
    in.imbue(std::locale::classic());
    in >> out;
    // fail() is asked first because peek() on a stream already at its end sets the fail bit. The
    // peek refuses trailing text, as in "65 m".
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

}  // namespace

std::string LevelLayout::FormatFloat(float value) {
    // Six digits are enough for 128.5, while 16777216 comes back changed at six and seven and
    // needs eight. A NaN never equals itself, so it falls through to the code after the loop.
    for (int precision = 6; precision <= 9; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(precision);
        out << value;
        float back = 0.0f;
        if (ParseFloat(out.str(), back) && back == value) return out.str();
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(9);
    out << value;
    return out.str();
}

void LevelLayout::Append(std::string& obstacles, std::string& positions, int templateIndex,
                         float z) {
    obstacles += std::to_string(templateIndex) + "/";
    positions += FormatFloat(z) + "/";
}

std::optional<std::vector<LevelLayout::Entry>> LevelLayout::Parse(const std::string& obstacles,
                                                                  const std::string& positions,
                                                                  int templateCount,
                                                                  const Bounds& bounds,
                                                                  std::string& problem) {
    std::vector<Entry> entries;
    std::string_view indexText = obstacles;
    std::string_view zText = positions;
    // As the format was first read: a last character without its "/" is left over, unread.
    while (indexText.size() > 1) {
        const std::string n = std::to_string(entries.size());
        std::string_view indexEntry, zEntry;
        // Checked before the next entry is cut: with a limit of 3, a fourth entry is refused
        // unread.
        if (entries.size() >= bounds.maxEntries) {
            problem = Quoted(SettingKeys::kLevelObstacles) + ": more than " +
                      std::to_string(bounds.maxEntries) + " entries";
            return std::nullopt;
        }
        Entry e;
        if (!CutEntry(indexText, indexEntry) || !ParseIndex(indexEntry, e.templateIndex)) {
            problem = Quoted(SettingKeys::kLevelObstacles) + ": entry " + n +
                      " is not an index followed by \"/\"";
            return std::nullopt;
        }
        if (e.templateIndex < 0 || e.templateIndex >= templateCount) {
            problem = Quoted(SettingKeys::kLevelObstacles) + ": entry " + n + " names template " +
                      std::to_string(e.templateIndex) + " of " + std::to_string(templateCount);
            return std::nullopt;
        }
        if (zText.empty()) {
            problem = Quoted(SettingKeys::kLevelPositions) + ": fewer positions than obstacles";
            return std::nullopt;
        }
        if (!CutEntry(zText, zEntry) || !ParseFloat(zEntry, e.z)) {
            problem = Quoted(SettingKeys::kLevelPositions) + ": entry " + n +
                      " is not a number followed by \"/\"";
            return std::nullopt;
        }
        // This has to precede the bounds: comparisons with NaN are false, so one would pass both
        // checks below.
        if (!std::isfinite(e.z)) {
            problem = Quoted(SettingKeys::kLevelPositions) + ": entry " + n + " is not finite";
            return std::nullopt;
        }
        if (e.z < bounds.firstZ || e.z >= bounds.endZ) {
            problem = Quoted(SettingKeys::kLevelPositions) + ": entry " + n + " at " +
                      FormatFloat(e.z) + " is outside the course, " + FormatFloat(bounds.firstZ) +
                      " to " + FormatFloat(bounds.endZ);
            return std::nullopt;
        }
        // The difference is signed, so a minGap of 10 after an entry at 65 admits 75 but refuses
        // both 74 and 20.
        if (!entries.empty() && e.z - entries.back().z < bounds.minGap) {
            problem = Quoted(SettingKeys::kLevelPositions) + ": entry " + n + " at " +
                      FormatFloat(e.z) + " is closer than " + FormatFloat(bounds.minGap) +
                      " to the one before";
            return std::nullopt;
        }
        entries.push_back(e);
    }
    // Empty obstacle text gives an empty course, not a failure.
    return entries;
}

}  // namespace pg
