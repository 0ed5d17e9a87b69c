#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"

namespace pg {

// Decides whether a window frame is worth drawing: a frame whose picture is the one on screen
// already is not drawn nor swapped, and after a while of those the loop may sleep until input.
// The picture is a key of every camera's matrices and lights, every item's mesh and material,
// every UI vertex and texture, and each 3D instance's place and capsule size: an instance counts as
// moved once it has gone kMovePixels on screen from where it was last drawn, so a ragdoll settling
// by hundredths of a pixel a frame is not redrawn each frame, yet any real motion is. The
// simulation still steps, so an animation starting is drawn the frame it moves.
class IdleFrames {
public:
    // Still frames in a row before the loop may slow down (a held pose mid-play stays smooth).
    static constexpr int kRestFrames = 30;

    static constexpr float kMovePixels = 0.5f;

    // True when this frame must be drawn; it is then the one compared against.
    bool ShouldDraw(const std::vector<CameraFrame>& cameras,
                    const std::vector<const UiDrawList*>& ui, int width, int height);
    // The next frame is drawn whatever its key (a window exposed, a screenshot wanted).
    void Wake() { woken_ = true; }
    // True once kRestFrames frames in a row went undrawn.
    bool resting() const { return still_ >= kRestFrames; }

    // Everything but where the 3D instances are.
    static uint64_t Key(const std::vector<CameraFrame>& cameras,
                        const std::vector<const UiDrawList*>& ui, int width, int height);

    // Gates RenderService's frames through this while it lives.
    class Installed {
    public:
        explicit Installed(IdleFrames& idle);
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };

private:
    bool Moved(const std::vector<CameraFrame>& cameras) const;

    uint64_t drawn_ = 0;
    std::vector<std::vector<DrawInstance>> drawn3d_;  // per camera, as last drawn
    bool anyDrawn_ = false;
    bool woken_ = false;
    int still_ = 0;
};

}  // namespace pg
