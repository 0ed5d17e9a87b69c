/*
 * Feeds a chain of bones through a CcdSolveJob and writes the resulting rotations back to the
 * transforms. Awake registers the solver with the IK service; StoreDefaults, reached from Awake or
 * Initiate, records the local poses that FixTransforms puts back later. Solve checks the chain,
 * copies poses, weights and limits into joints_, runs the job and then turns the bones. A missing
 * target, a broken chain or a failed job ends the solve before a bone is touched.
 */
#include "platform/ik/CCDIK.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ik/IkService.h"
#include "platform/ik/RotationLimit.h"

namespace pg {

void CCDIK::Bone::Reflect(Reflector<Bone>& r) {
    r.Field("transform", &Bone::transform);
    r.Field("weight", &Bone::weight).Range(0.0f, 1.0f);
}

void CCDIK::Awake() {
    if (IkService* ik = IkService::Get()) ik->Add(this);
    // A solver from scene data starts from its authored pose; one added by code is initiated
    // by its owner once the bones are set.
    if (!bones.empty()) {
        root_ = transform();
        StoreDefaults();
    }
}

void CCDIK::OnDestroy() {
    if (IkService* ik = IkService::Find()) ik->Remove(this);
}

// The flag is shared by all callers and is not cleared again, so a solver that fails every frame
// logs one line, and a second, different problem on it stays silent.
void CCDIK::Warn(const std::string& problem) {
    if (warned_) return;
    warned_ = true;
    Log::Warning("CCDIK on \"" + name() + "\": " + problem + "; the chain is left as it is");
}

bool CCDIK::ChainValid() {
    if (bones.size() < 2) {
        Warn("a chain needs at least two bones");
        return false;
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* t = bones[i].transform.get();
        if (!t) {
            Warn("bone " + std::to_string(i) + " is missing");
            return false;
        }
        // Solve relies on a turn of one bone carrying the later ones along, so each must hang
        // below the one before; the equality test refuses the same transform twice in a row.
        if (i > 0 &&
            (t == bones[i - 1].transform.get() || !t->IsChildOf(bones[i - 1].transform.get()))) {
            Warn("bone " + std::to_string(i) + " does not hang below bone " +
                 std::to_string(i - 1));
            return false;
        }
    }
    return true;
}

void CCDIK::Initiate(Transform* root) {
    root_ = root;
    // A bone outside root is only reported, past the once-only Warn; its pose is stored all the
    // same.
    for (const Bone& b : bones) {
        Transform* t = b.transform.get();
        if (t && root && !t->IsChildOf(root)) {
            Log::Warning("CCDIK on \"" + name() + "\": bone \"" + t->name() +
                         "\" is not under the root \"" + root->name() + "\"");
        }
    }
    StoreDefaults();
}

CCDIK* CCDIK::ReplaceWith(const Tuning& tuning, Transform* root) {
    auto* fresh = gameObject()->AddComponent<CCDIK>();
    fresh->bones = bones;
    fresh->target = target;
    fresh->useRotationLimits = useRotationLimits;
    fresh->XY = XY;
    fresh->positionWeight = tuning.positionWeight;
    fresh->tolerance = tuning.tolerance;
    fresh->maxIterations = tuning.maxIterations;
    fresh->fixTransforms = tuning.fixTransforms;
    // Must follow the copy of bones: StoreDefaults walks that list, and with an empty one
    // FixTransforms would have nothing to restore.
    fresh->Initiate(root);
    Object::Destroy(this);
    return fresh;
}

void CCDIK::StoreDefaults() {
    stored_.clear();
    for (const Bone& b : bones) {
        Transform* t = b.transform.get();
        // Skipping a missing bone shifts the indices: bones A, none, C give stored_ A at 0 and C
        // at 1. Solve therefore compares the transform before it uses an entry.
        if (!t) continue;
        RotationLimit* limit = t->gameObject()->GetComponent<RotationLimit>();
        if (limit) limit->StoreDefaultLocalRotation();
        stored_.push_back({t, limit, t->localPosition(), t->localRotation()});
    }
    initiated_ = true;
}

void CCDIK::FixTransforms() {
    for (const Stored& s : stored_) {
        if (Transform* t = s.bone.get()) {
            t->SetLocalPosition(s.localPosition);
            t->SetLocalRotation(s.localRotation);
        }
    }
}

void CCDIK::Solve() {
    Transform* tt = target.get();
    if (!tt) return Warn("no target");
    if (!ChainValid()) return;

    joints_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* t = bones[i].transform.get();
        CcdJoint& j = joints_[i];
        j.position_ws = t->position();
        j.rotation_ws = t->rotation();
        j.parent_rot_ws = t->parent() ? t->parent()->rotation() : Quat(1, 0, 0, 0);
        j.weight = bones[i].weight;
        // joints_ keeps its elements between solves, so without this reset a bone whose limit was
        // disabled or removed would still be held by the old one.
        j.limit = CcdLimit();
        if (useRotationLimits) {
            // Limits are looked up once at Initiate; a bone list changed since is looked up now.
            RotationLimit* limit = nullptr;
            if (i < stored_.size() && stored_[i].bone.get() == t) {
                limit = stored_[i].limit.get();
            } else {
                limit = t->gameObject()->GetComponent<RotationLimit>();
            }
            if (limit && limit->enabled()) j.limit = limit->Describe();
        }
    }

    CcdSolveJob job;
    job.joints = joints_;
    job.target_ws = tt->position();
    job.positionWeight = positionWeight;
    job.tolerance = tolerance;
    job.maxIterations = maxIterations;
    job.xy = XY;
    job.useRotationLimits = useRotationLimits;
    // Returning here leaves lastIterations_ and lastError_ at the values of the last solve that
    // succeeded.
    if (!job.Run()) return Warn("the chain or its target is not a finite pose");
    lastIterations_ = job.iterations;
    lastError_ = job.error;

    // The tip is never turned itself; it follows its parents.
    for (size_t i = 0; i + 1 < bones.size(); ++i) {
        // Root first matters: setting a world rotation also swings the bones below, so each bone
        // is set after its parents have settled. The rotation compared is the current one, with
        // those swings included.
        Transform* t = bones[i].transform.get();
        if (joints_[i].rotation_ws != t->rotation()) t->SetRotation(joints_[i].rotation_ws);
    }
}

void CCDIK::Reflect(Reflector<CCDIK>& r) {
    r.Field("bones", &CCDIK::bones);
    r.Field("target", &CCDIK::target);
    r.Field("positionWeight", &CCDIK::positionWeight).Range(0.0f, 1.0f);
    r.Field("tolerance", &CCDIK::tolerance);
    r.Field("maxIterations", &CCDIK::maxIterations);
    r.Field("useRotationLimits", &CCDIK::useRotationLimits);
    r.Field("XY", &CCDIK::XY);
    r.Field("fixTransforms", &CCDIK::fixTransforms);
    r.Method("Initiate", &CCDIK::Initiate);
}

}  // namespace pg
