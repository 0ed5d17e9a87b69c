#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class Engine;
class PlayerController;

// A level-design tool: copies a character's pose into a buffer shared by every PoseSaver and
// pastes it onto the same character or another one. Nothing is written to disk.
class PoseSaver : public Component {
    PG_COMPONENT(PoseSaver)
public:
    static void Reflect(Reflector<PoseSaver>& r);

    void Copy();
    void Paste();
    void PasteTargets();
    // Developer keys in the window build act on the character picked last (or the first one).
    void Update() override;

    Ref<PlayerController> pc;
    std::string copyKey = "F5";
    std::string pasteKey = "F6";
    std::string pasteTargetsKey = "F7";

    static inline Vec3 headTargetPos{0.0f}, footLTargetPos{0.0f}, footRTargetPos{0.0f};
    static inline Vec3 handLTargetPos{0.0f}, handRTargetPos{0.0f};
    static inline Vec3 handTargetParentPos{0.0f}, footTargetParentPos{0.0f};
    static inline Vec3 transformPos{0.0f};
    static inline Quat headTargetRot{0, 0, 0, 0}, footLTargetRot{0, 0, 0, 0};
    static inline Quat footRTargetRot{0, 0, 0, 0}, handLTargetRot{0, 0, 0, 0};
    static inline Quat handRTargetRot{0, 0, 0, 0};
    static inline std::vector<Quat> rots;
    static inline std::vector<Vec3> poses;
    static inline std::vector<float> rotationWeights;
    // Whether a Copy has filled the target fields; PasteTargets before one does nothing.
    static inline bool hasCopy = false;

    // Empties the buffer (tests start from a clean program state).
    static void ClearBuffer();

    // The pose tool of the headless runner: at the end of frame `frame`, copies the pose of the
    // character named `copyFrom`, then pastes it onto `pasteTo` and/or its targets onto
    // `pasteTargetsTo` (an empty name pastes nothing).
    static void InstallTool(Engine& engine, long frame, const std::string& copyFrom,
                            const std::string& pasteTo, const std::string& pasteTargetsTo);

private:
    void RestoreRotationWeights();
    static PoseSaver* Focused();
};

}  // namespace pg
