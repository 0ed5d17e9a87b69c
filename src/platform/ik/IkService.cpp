/*
 * Keeps the list of live solvers and drives them at two points of the frame. PollInput restores
 * the stored poses of CCD chains, and AfterLateUpdate solves limbs, then chains, then invokes
 * solved, so a chain sees bones as the limb solvers left them. Inactive or disabled solvers stay
 * listed but are passed over.
 */
#include "platform/ik/IkService.h"

#include <algorithm>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/ik/CCDIK.h"
#include "platform/ik/LimbIK.h"

namespace pg {

namespace {
// Also drops refs that have become empty, so one removal clears out stale entries; the remaining
// solvers keep their order, which is the order they solve in.
template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T* solver) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [solver](const Ref<T>& r) { return !r || r.get() == solver; }),
               list.end());
}
}  // namespace

IkService* IkService::Find() {
    return Engine::instance ? Engine::instance->GetService<IkService>() : nullptr;
}

IkService* IkService::Get() {
    return Find();
}

void IkService::Add(LimbIK* solver) {
    if (std::find(limbs_.begin(), limbs_.end(), solver) == limbs_.end())
        limbs_.emplace_back(solver);
}

void IkService::Add(CCDIK* solver) {
    if (std::find(chains_.begin(), chains_.end(), solver) == chains_.end()) {
        chains_.emplace_back(solver);
    }
}

void IkService::Remove(LimbIK* solver) {
    RemoveFrom(limbs_, solver);
}
void IkService::Remove(CCDIK* solver) {
    RemoveFrom(chains_, solver);
}

void IkService::PollInput() {
    for (const Ref<CCDIK>& ref : chains_) {
        CCDIK* c = ref.get();
        if (c && c->isActiveAndEnabled() && c->fixTransforms) c->FixTransforms();
    }
}

void IkService::AfterLateUpdate() {
    // Solvers never add or remove solvers, so the lists hold still while they run.
    for (const Ref<LimbIK>& ref : limbs_) {
        LimbIK* s = ref.get();
        if (s && s->isActiveAndEnabled()) s->Solve();
    }
    for (const Ref<CCDIK>& ref : chains_) {
        CCDIK* s = ref.get();
        if (s && s->isActiveAndEnabled()) s->Solve();
    }
    // Invoked even when no solver ran, so listeners can count on it every frame.
    solved.Invoke();
}

}  // namespace pg
