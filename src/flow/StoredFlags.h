#pragma once
#include <string>

#include "platform/core/StoredSettings.h"

namespace pg {

// Stored flags read by what they mean, not by one encoding: the game writes them as the
// integer 1 (or 0), but an older build, a restored backup or a hand-edited store may hold '1',
// 1.0 or 2, and an exact == 1 then re-ran a first-run step at every start.
struct StoredFlags {
    // A marker that something was done once (the first run, the test app opened, a link
    // followed): set once any value at all is stored under key.
    static bool MarkerSet(StoredSettings& settings, const std::string& key);
    // A switch the player turns (sound, haptics): on for any non-zero number, whether stored
    // as an integer, a float or a number in text; off when absent or unreadable.
    static bool SwitchOn(StoredSettings& settings, const std::string& key);
};

}  // namespace pg
