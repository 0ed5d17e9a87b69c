#pragma once
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"

namespace pg {

class LimbIK;
class CCDIK;

// Runs the IK solvers after every LateUpdate: limb solvers first, then CCD chains, each kind
// in the order the solvers awoke, so a frame's result never depends on anything else. One of
// the services every engine makes at start.
class IkService final : public EngineService {
public:
    // The engine's IK service; null without an engine.
    static IkService* Get();
    // The same as Get (removal paths read better with it).
    static IkService* Find();

    const char* serviceName() const override { return "ik"; }

    void Add(LimbIK* solver);
    void Add(CCDIK* solver);
    void Remove(LimbIK* solver);
    void Remove(CCDIK* solver);
    size_t limbCount() const { return limbs_.size(); }
    size_t chainCount() const { return chains_.size(); }

    // CCD chains with fixTransforms get their stored pose back before anything of the frame
    // reads or moves the bones.
    void PollInput() override;
    void AfterLateUpdate() override;

    // Called once every solver has run, still in "after late update": whatever judges the
    // pose (the score, the accuracy label) reads the bones of this frame's solve here.
    EventList solved;

private:
    std::vector<Ref<LimbIK>> limbs_;
    std::vector<Ref<CCDIK>> chains_;
};

}  // namespace pg
