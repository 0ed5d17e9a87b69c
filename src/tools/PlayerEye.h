#pragma once
#include <deque>
#include <map>
#include <vector>

#include "platform/core/Math.h"

namespace pg {

class Camera;
class GameObject;

// Steers a course from what the screen shows, as a player does: the drawn rectangles of the
// obstacles, the coins, the riders and their board, seen a reaction time late, and a finger
// that moves no faster than a finger. Nothing of the world is read to decide; the world is
// only projected, as the renderer draws it.
//
// Depth comes from the picture alone: the track's edges meet at its vanishing point, so a
// thing on the ground whose bottom edge is s times nearer that point than the board's is s
// times farther away, and its sideways offset from the point shrinks by the same s. Scaled by
// s every thing is compared with the riders where they ride, and the way s changes from frame
// to frame tells how soon it arrives.
class PlayerEye {
public:
    struct Options {
        // Seconds from a frame drawn to the finger acting on it.
        float reaction = 0.25f;
        // The finger's top speed, px/s.
        float fingerSpeed = 3000.0f;
    };

    // A screen rectangle (pixels from the bottom-left), and the thing it is of, which the eye
    // follows from frame to frame.
    struct Box {
        const void* id = nullptr;
        float x0 = 0.0f, x1 = -1.0f, y0 = 0.0f, y1 = -1.0f;
        bool valid() const { return x0 <= x1 && y0 <= y1; }
        float cx() const { return 0.5f * (x0 + x1); }
    };

    // One drawn frame as the player sees it.
    struct View {
        double time = 0.0;  // unscaled seconds: a hand does not slow with the game
        float width = 0.0f, height = 0.0f;
        Vec2 vanish{0.0f};  // where the track's drawn edges meet
        Box board;
        std::vector<Box> rider;  // the riders' body parts
        int riders = 0;
        std::vector<Box> obstacles;
        std::vector<Box> coins;
        float finger = 0.0f;  // where the finger was, x
    };

    explicit PlayerEye(Options options);

    // What `camera` draws: things tagged "Obstacle" and "Coin" by their renderer's box (their
    // collider's otherwise), the riders' body parts by their colliders, all on screen and in
    // front of the camera.
    static View Look(const Camera& camera, const std::vector<GameObject*>& riders,
                     const GameObject* board);

    // A new ride, the finger down at `press` (x); `reach` is the finger travel (px) that takes
    // the board to either end of its range.
    void Begin(float press, float reach);
    // Takes this frame in and returns where the finger goes now (x).
    float Steer(View now);

    float finger() const { return finger_; }
    // The board's screen x the eye last chose, at the board's row.
    float aim() const { return aim_; }
    const Options& options() const { return options_; }

private:
    struct Thing {
        float x0, x1;   // sideways, at the board's row
        float height;   // px at the board's row
        float arrives;  // seconds until it reaches the board; 0 while it is there
        bool moving;
    };
    struct Part {
        float x0, x1;  // from the board's middle
        float y;       // the bottom, above the board's front edge
    };
    const View* SeenAt(double time) const;
    std::vector<Thing> Read(const View& seen, const View& before);
    void Decide(const View& seen, const View& before);
    void Learn(const View& seen, const View& before);

    Options options_;
    std::deque<View> views_;
    float press_ = 0.0f;
    float reach_ = 0.0f;
    float finger_ = 0.0f;
    float fingerAim_ = 0.0f;
    float aim_ = 0.0f;
    bool started_ = false;
    // The board's x when the finger is at its press point, finger px per board px, and the
    // board's time to settle: learnt from watching it.
    float home_ = 0.0f;
    float gain_ = 1.0f;
    float settle_ = 0.6f;
    bool learnt_ = false;
    int riders_ = 1;
    // How fast a thing's depth over the board's falls (1/s), from the still blocks, and what
    // the eye follows of each thing.
    struct Track {
        float s;  // its depth over the board's, as reckoned
        bool moving;
        double time;   // when s was reckoned
        double since;  // when it was first seen
    };
    float closing_ = 0.0f;
    std::map<const void*, Track> tracks_;
    std::vector<Part> shape_;
    double lastTime_ = 0.0;
};

}  // namespace pg
