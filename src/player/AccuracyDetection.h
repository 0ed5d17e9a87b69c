#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class PlayerController;
class Text;

// A label that shows the level accuracy as a coloured percentage while the finger is down.
class AccuracyDetection : public Component {
    PG_COMPONENT(AccuracyDetection)
public:
    static void Reflect(Reflector<AccuracyDetection>& r);

    void Start() override;
    void OnDestroy() override;

    Ref<Text> text;
    Gradient gradient;
    std::vector<Ref<PlayerController>> pcs;

private:
    // After the IK solve, so the label shows this frame's pose.
    void MeasureSolved();
    void Show(float accuracy);
};

}  // namespace pg
