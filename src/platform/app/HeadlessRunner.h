#pragma once
#include <string>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/core/Time.h"

namespace pg {

class CommandLine;
class Engine;

// Runs frames on a simulated clock (a fixed frame time) with scripted pointer input.
class HeadlessRunner {
public:
    static constexpr float kFrameSeconds = Time::kSimulatedFrameSeconds;

    HeadlessRunner(Engine& engine, InputScript script)
        : engine_(engine), script_(std::move(script)) {}

    // Runs frames until the count is reached (or forever with -1). Returns the exit status:
    // non-zero, with the reason on stderr, once a scene fails to load.
    int Run(long frames);
    // After each of these frames, prints "frame N world HASH" (WorldHash) on stdout.
    void HashAt(std::vector<long> frames) { hashFrames_ = std::move(frames); }
    long framesRun() const { return frames_; }

private:
    Engine& engine_;
    InputScript script_;
    long frames_ = 0;
    std::vector<long> hashFrames_;
};

}  // namespace pg
