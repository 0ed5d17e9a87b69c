#pragma once
// Every stored-settings key the game reads or writes. An absent key reads 0, 0.0 or "".
// The app's version text is a key too (the version that ran the first-run set-up), and the
// publisher keeps keys of its own beside these. The numbers the game counts with are read into
// the ranges below (StoredSettings::GetInt(key, min, max)), so no sum on them can overflow.
namespace pg {

struct SettingKeys {
    static constexpr const char* kFirstTime = "First Time";
    static constexpr const char* kSound = "Sound";
    static constexpr const char* kVibrate = "Vibrate";
    static constexpr const char* kAllowVibration = "Allow Vibration";
    static constexpr const char* kLevel = "Level";
    static constexpr const char* kCoins = "Coins";
    static constexpr const char* kHighScore = "High Score";
    static constexpr const char* kSpeed = "Speed";
    static constexpr const char* kStrength = "Strength";
    static constexpr const char* kKick = "Kick";
    static constexpr const char* kFacebook = "Facebook";
    static constexpr const char* kInstagram = "Instagram";
    static constexpr const char* kTestApp = "Test App";
    // Followed by a camera slider's object name; floats.
    static constexpr const char* kTestAppCameraPrefix = "TestAppCamera.";
    static constexpr const char* kGeneratedLevel = "Generated Level";
    static constexpr const char* kLevelObstacles = "Level_Obstacles";
    static constexpr const char* kLevelPositions = "Level_Positions";
    static constexpr const char* kLevelGroundLength = "Level_Ground Length";
    // Markers: a mechanic's one-line hint was shown on this install.
    static constexpr const char* kHintHips = "Hint Hips";
    static constexpr const char* kHintMeetingHands = "Hint Meeting Hands";
    static constexpr const char* kHintOneLeg = "Hint One Leg";

    // Level is 1..kMaxLevel; upgrade levels are 0..kMaxUpgradeLevel; coins and the high score
    // are 0 and up.
    static constexpr int kMaxLevel = 1000000;
    static constexpr int kMaxUpgradeLevel = 1000;
};

}  // namespace pg
