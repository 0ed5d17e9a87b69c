/*
 * Copies a posed character into one static buffer and writes it back in either of two ways. Copy
 * records the position and rotation of each transform in the hierarchy, and separately the IK
 * targets with their parents and the limb rotation weights. Paste puts back the recorded
 * transforms, while PasteTargets moves only the character's own transform, the targets and their
 * parents; both restore the weights. Because the buffer is static, one character's PoseSaver can
 * paste what another's copied. The work is started by keys in Update, or once at a chosen frame by
 * the service that InstallTool registers.
 */
#include "player/PoseSaver.h"

#include <memory>

#include "platform/core/EngineService.h"
#include "platform/core/Reflector.h"
#include "platform/ik/LimbIK.h"
#include "player/PlayerController.h"

namespace pg {

namespace {

Transform* ParentOf(const Ref<Transform>& t) {
    return t ? t->parent() : nullptr;
}

void SetPos(const Ref<Transform>& t, const Vec3& p) {
    if (t) t->SetPosition(p);
}

void SetRot(const Ref<Transform>& t, const Quat& q) {
    if (t) t->SetRotation(q);
}

}  // namespace

void PoseSaver::Reflect(Reflector<PoseSaver>& r) {
    r.Field("pc", &PoseSaver::pc);
    r.Field("copyKey", &PoseSaver::copyKey);
    r.Field("pasteKey", &PoseSaver::pasteKey);
    r.Field("pasteTargetsKey", &PoseSaver::pasteTargetsKey);
    r.Method("Copy", &PoseSaver::Copy);
    r.Method("Paste", &PoseSaver::Paste);
    r.Method("PasteTargets", &PoseSaver::PasteTargets);
}

// Picks the one PoseSaver that answers the keys: the enabled one beside the controller picked
// last, else the first one found, so the keys work before any handle has been picked. Null only
// when the scene has none.
PoseSaver* PoseSaver::Focused() {
    auto savers = FindObjectsOfType<PoseSaver>();
    if (savers.empty()) return nullptr;
    for (PoseSaver* s : savers) {
        PlayerController* own = s->GetComponent<PlayerController>();
        if (s->enabled() && own && PlayerController::lastSelected == own) return s;
    }
    return savers.front();
}

void PoseSaver::Update() {
    bool copy = Input::GetKeyDown(copyKey), paste = Input::GetKeyDown(pasteKey),
         targets = Input::GetKeyDown(pasteTargetsKey);
    // Each PoseSaver sees the same key press, so all but the focused one drop out here. The keys
    // are tested first, which spares the scene search on frames without a press.
    if (!(copy || paste || targets) || Focused() != this) return;
    // Copy runs before the pastes, so keys pressed in the same frame paste the fresh copy.
    if (copy) Copy();
    if (paste) Paste();
    if (targets) PasteTargets();
}

// Brings the buffer back to its starting state. With hasCopy false PasteTargets refuses to run,
// and with the lists empty Paste moves nothing.
void PoseSaver::ClearBuffer() {
    headTargetPos = footLTargetPos = footRTargetPos = handLTargetPos = handRTargetPos = Vec3(0);
    handTargetParentPos = footTargetParentPos = transformPos = Vec3(0);
    headTargetRot = footLTargetRot = footRTargetRot = handLTargetRot = handRTargetRot =
        Quat(0, 0, 0, 0);
    rots.clear();
    poses.clear();
    rotationWeights.clear();
    hasCopy = false;
}

void PoseSaver::Copy() {
    pc = GetComponent<PlayerController>();
    PlayerController* c = pc.get();
    if (!c) {
        Log::Warning("PoseSaver on " + gameObject()->name() + " has no PlayerController beside it");
        return;
    }
    transformPos = transform()->position();
    if (Transform* p = ParentOf(c->handRTarget)) handTargetParentPos = p->position();
    if (Transform* p = ParentOf(c->footRTarget)) footTargetParentPos = p->position();

    // A target that is not set is stored as the origin with the identity rotation, which is still
    // a valid orientation, unlike the all-zero start value.
    auto pos = [](const Ref<Transform>& t) { return t ? t->position() : Vec3(0.0f); };
    auto rot = [](const Ref<Transform>& t) { return t ? t->rotation() : Quat(1, 0, 0, 0); };
    headTargetPos = pos(c->headTarget);
    footLTargetPos = pos(c->footLTarget);
    footRTargetPos = pos(c->footRTarget);
    handLTargetPos = pos(c->handLTarget);
    handRTargetPos = pos(c->handRTarget);
    headTargetRot = rot(c->headTarget);
    footLTargetRot = rot(c->footLTarget);
    footRTargetRot = rot(c->footRTarget);
    handLTargetRot = rot(c->handLTarget);
    handRTargetRot = rot(c->handRTarget);

    rots.clear();
    poses.clear();
    rotationWeights.clear();
    // The two lists are filled in step, so one index names the same transform in both; Paste
    // relies on that and on the order of this traversal.
    for (Transform* t : GetComponentsInChildren<Transform>()) {
        rots.push_back(t->rotation());
        poses.push_back(t->position());
    }
    for (const Ref<LimbIK>& ik : c->limbIKs)
        rotationWeights.push_back(ik ? ik->rotationWeight : 0.0f);
    hasCopy = true;
    Log::Info("DONE copying");
}

// Works on pc, so both pastes look the controller up before calling this. Weights are matched by
// index in limbIKs, and the shorter list sets the end.
void PoseSaver::RestoreRotationWeights() {
    PlayerController* c = pc.get();
    if (!c) return;
    for (size_t i = 0; i < c->limbIKs.size() && i < rotationWeights.size(); ++i) {
        if (LimbIK* ik = c->limbIKs[i].get()) ik->rotationWeight = rotationWeights[i];
    }
}

void PoseSaver::Paste() {
    pc = GetComponent<PlayerController>();
    std::vector<Transform*> tree = GetComponentsInChildren<Transform>();
    // Transforms are matched by index and not by name, so source and destination need the same
    // hierarchy order. With 60 copied and 50 here, the first 50 are written and the other 10
    // ignored; before any copy the loop does nothing.
    for (size_t i = 0; i < tree.size() && i < rots.size() && i < poses.size(); ++i) {
        tree[i]->SetRotation(rots[i]);
        tree[i]->SetPosition(poses[i]);
    }
    RestoreRotationWeights();
    Log::Info("DONE PASTE");
}

void PoseSaver::PasteTargets() {
    pc = GetComponent<PlayerController>();
    PlayerController* c = pc.get();
    // Before any copy the stored rotations are all zero, which is no orientation at all.
    if (!c || !hasCopy) {
        Log::Warning("PasteTargets on " + gameObject()->name() + ": nothing has been copied");
        return;
    }
    RestoreRotationWeights();
    // Goes from the outside in: the character, then the target parents, then the targets. Moving a
    // parent carries its children along, so a target placed earlier would be shifted off its
    // copied position.
    transform()->SetPosition(transformPos);
    if (Transform* p = ParentOf(c->handRTarget)) p->SetPosition(handTargetParentPos);
    if (Transform* p = ParentOf(c->footRTarget)) p->SetPosition(footTargetParentPos);
    SetPos(c->headTarget, headTargetPos);
    SetPos(c->footLTarget, footLTargetPos);
    SetPos(c->footRTarget, footRTargetPos);
    SetPos(c->handLTarget, handLTargetPos);
    SetPos(c->handRTarget, handRTargetPos);
    SetRot(c->headTarget, headTargetRot);
    SetRot(c->footLTarget, footLTargetRot);
    SetRot(c->footRTarget, footRTargetRot);
    SetRot(c->handLTarget, handLTargetRot);
    SetRot(c->handRTarget, handRTargetRot);
    Log::Info("DONE PASTE");
}

namespace {

// Finds the PoseSaver on the named object, adding one if the object has a PlayerController, so a
// character needs no preparation for the tool. Logs an error and returns null otherwise.
PoseSaver* SaverOn(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    if (!go) {
        Log::Error("pose tool: no active object named \"" + name + "\"");
        return nullptr;
    }
    if (auto* s = go->GetComponent<PoseSaver>()) return s;
    if (!go->GetComponent<PlayerController>()) {
        Log::Error("pose tool: \"" + name + "\" is no posable character");
        return nullptr;
    }
    return go->AddComponent<PoseSaver>();
}

// Runs the copy and the pastes once, at the end of the chosen frame, when the level's
// characters exist and their solvers have run.
class PoseToolService final : public EngineService {
public:
    PoseToolService(Engine& engine, long frame, std::string from, std::string to,
                    std::string targetsTo)
        : engine_(engine),
          frame_(frame),
          from_(std::move(from)),
          to_(std::move(to)),
          targetsTo_(std::move(targetsTo)) {}
    const char* serviceName() const override { return "pose tool"; }
    void EndFrame() override {
        // Counts calls until the chosen frame: with frame_ at 3 the first two return and the third
        // does the work. A value of 1 or less runs at the first call.
        if (done_ || ++frames_ < frame_) return;
        // Set before the lookups, so a name that is not found is reported once and not retried
        // every frame.
        done_ = true;
        (void)engine_;
        PoseSaver* source = SaverOn(from_);
        if (!source) return;
        source->Copy();
        if (!to_.empty()) {
            if (PoseSaver* s = SaverOn(to_)) s->Paste();
        }
        if (!targetsTo_.empty()) {
            if (PoseSaver* s = SaverOn(targetsTo_)) s->PasteTargets();
        }
    }

private:
    Engine& engine_;
    long frame_;
    long frames_ = 0;
    bool done_ = false;
    std::string from_, to_, targetsTo_;
};

}  // namespace

void PoseSaver::InstallTool(Engine& engine, long frame, const std::string& copyFrom,
                            const std::string& pasteTo, const std::string& pasteTargetsTo) {
    // The service is handed over to the engine and holds its own copies of the names, so the
    // caller's strings need not outlive this call.
    engine.AddService(
        std::make_unique<PoseToolService>(engine, frame, copyFrom, pasteTo, pasteTargetsTo));
}

}  // namespace pg
