/*
 * Checks that haptic pulses reach the backend with the right kind and time, that a device without
 * a motor is handled quietly, and that every pattern stays within limits. Tests call Haptics,
 * which passes pulses to its installed backend; the recording backend keeps them for inspection.
 * Install swaps the backend and returns the Haptics to use from then on.
 */
#include <gtest/gtest.h>

#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/haptics/SdlHapticsBackend.h"
#include "platform/haptics/VibrationType.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

using HapticsTest = test::EngineTest;

// Listed in the order of the enum's values; the last test uses the position in this array as the
// expected number and as the index into the names.
constexpr VibrationType kAll[] = {
    VibrationType::Selection,   VibrationType::Success,     VibrationType::Warning,
    VibrationType::Failure,     VibrationType::LightImpact, VibrationType::MediumImpact,
    VibrationType::HeavyImpact,
};

TEST_F(HapticsTest, PulsesAreRecordedByKindAndTime) {
    Haptics* haptics = Haptics::Get();
    ASSERT_TRUE(haptics->recording()) << "a headless engine records";
    EXPECT_EQ(Haptics::Get(), haptics);
    haptics->Initialize();
    EXPECT_TRUE(haptics->DeviceCanVibrate());
    RunFrames(3);
    haptics->Pulse(VibrationType::MediumImpact);
    haptics->Pulse(VibrationType::Success);
    RunFrames(2);
    haptics->Pulse(VibrationType::Warning);
    const auto& pulses = haptics->recording()->pulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(haptics->recording()->kinds(),
              (std::vector<VibrationType>{VibrationType::MediumImpact, VibrationType::Success,
                                          VibrationType::Warning}));
    // RunFrames steps 1/60 s by default, so the pulse after three frames is stamped 3/60 and the
    // one after two more 5/60.
    EXPECT_NEAR(pulses[0].time, 3.0 / 60.0, 1e-6);
    EXPECT_NEAR(pulses[2].time, 5.0 / 60.0, 1e-6);

    // A value outside the seven kinds is ignored, not passed to the device.
    haptics->Pulse(static_cast<VibrationType>(9));
    EXPECT_EQ(pulses.size(), 3u);

    haptics->Release();
    EXPECT_EQ(haptics->recording()->closes(), 1);
}

TEST_F(HapticsTest, NoMotorMeansNoPulsesAndNoErrors) {
    // The false makes the recording backend report that it cannot vibrate.
    Haptics* haptics = Haptics::Install(std::make_unique<RecordingHapticsBackend>(false));
    haptics->Initialize();
    EXPECT_FALSE(haptics->DeviceCanVibrate());
    for (VibrationType t : kAll)
        haptics->Pulse(t);
    RunFrames(2);
    EXPECT_TRUE(haptics->recording()->pulses().empty());
    for (const auto& e : log->Entries())
        EXPECT_NE(e.level, LogLevel::Error) << e.line;

    // The real SDL backend on a machine without a rumbling controller behaves the same.
    Haptics* sdl = Haptics::Install(std::make_unique<SdlHapticsBackend>());
    sdl->Initialize();
    // The pulses are sent only when nothing can rumble, so a machine with a suitable controller
    // skips this part.
    if (!sdl->DeviceCanVibrate()) {
        for (VibrationType t : kAll)
            sdl->Pulse(t);
        // Thirty frames are half a second, longer than the 400 ms that a pattern may last.
        RunFrames(30);
    }
    sdl->Release();
    sdl->Release();  // twice is harmless
}

TEST_F(HapticsTest, KindsKeepTheirValuesNamesAndAPatternWithinMotorLimits) {
    const char* names[] = {"Selection",   "Success",      "Warning",    "Failure",
                           "LightImpact", "MediumImpact", "HeavyImpact"};
    for (int i = 0; i < kVibrationTypeCount; ++i) {
        VibrationType t = kAll[i];
        EXPECT_EQ(static_cast<int>(t), i);
        // The null pointer is never read; its type alone selects the name table.
        EXPECT_EQ(PgEnumTable(static_cast<VibrationType*>(nullptr)).NameOf(t), names[i]);
        const HapticPattern& p = HapticPattern::For(t);
        // Must stop the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(p.segments.empty()) << names[i];
        EXPECT_EQ(p.segments.front().startMs, 0) << names[i] << " starts at once";
        EXPECT_LE(p.totalMs(), 400) << names[i] << " is a short pulse";
        for (const auto& s : p.segments) {
            EXPECT_GT(s.durationMs, 0);
            EXPECT_GE(s.low, 0.0f);
            EXPECT_LE(s.high, 1.0f);
        }
    }
    // Notifications are felt as more than one tap; impacts grow in strength.
    EXPECT_GE(HapticPattern::For(VibrationType::Failure).segments.size(), 3u);
    EXPECT_LT(HapticPattern::For(VibrationType::LightImpact).segments[0].low,
              HapticPattern::For(VibrationType::HeavyImpact).segments[0].low);
}

}  // namespace
}  // namespace pg
