/*
 * Reads a stored key as yes or no: presence is enough for a marker, while a switch is tried as an
 * integer, a float and then text.
 */
#include "flow/StoredFlags.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace pg {

bool StoredFlags::MarkerSet(StoredSettings& settings, const std::string& key) {
    return settings.HasKey(key);
}

bool StoredFlags::SwitchOn(StoredSettings& settings, const std::string& key) {
    if (!settings.HasKey(key)) return false;
    if (settings.GetInt(key) != 0) return true;
    const float f = settings.GetFloat(key);
    // NaN compares unequal to 0, so it needs its own test.
    if (f != 0.0f && !std::isnan(f)) return true;
    std::istringstream text(settings.GetString(key));
    text.imbue(std::locale::classic());
    double number = 0.0;
    text >> number;
    // The whole text must be the number: "1.5" is on, "1x" leaves a character over and is off.
    return !text.fail() && text.peek() == std::char_traits<char>::eof() && number != 0.0 &&
           !std::isnan(number);
}

}  // namespace pg
