/*
 * Runs the engine without a window: each pass feeds the script's events, steps by the fixed frame
 * time and counts the frame, until the count is reached, a quit is requested or a scene fails to
 * load.
 */
#include "platform/app/HeadlessRunner.h"

#include <algorithm>
#include <cstdio>

#include "platform/app/WorldHash.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace pg {

int HeadlessRunner::Run(long frames) {
    int failedBefore = engine_.scenes().failedLoads();
    Application::ClearQuit();
    for (long i = 0; frames < 0 || i < frames; ++i) {
        // frames_ counts finished frames, so the coming one is frames_ + 1: the first pass feeds
        // frame 1, matching the script's numbering.
        script_.Feed(engine_.input(), frames_ + 1, Time::unscaledTime() + kFrameSeconds);
        engine_.Frame(kFrameSeconds);
        ++frames_;
        if (std::find(hashFrames_.begin(), hashFrames_.end(), frames_) != hashFrames_.end())
            std::printf("frame %ld world %s\n", frames_,
                        WorldHash::Hex(WorldHash::Of(engine_)).c_str());
        if (Application::quitRequested()) break;
        if (engine_.scenes().failedLoads() > failedBefore) {
            std::fprintf(stderr, "posegame: a scene failed to load at frame %ld:\n", frames_);
            for (const auto& e : engine_.scenes().lastErrors())
                std::fprintf(stderr, "  %s\n", e.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace pg
