/*
 * Drives coroutines frame by frame from one vector of entries. A new routine runs at once up to
 * its first wait; after that the two stage calls go through Resume, Ready and Step until it
 * finishes or is cancelled. An ended entry keeps its slot with id 0, and slots are reclaimed only
 * while no routine is being stepped, so the indexes held by an outer loop stay valid while
 * routines start, stop or await one another.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace pg {

namespace {
// Bounds the record of past results: with 4096 endings held, the next one drops the oldest, and
// State then answers Finished for it even if it was cancelled.
constexpr size_t kEndedMemory = 4096;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
    entries_.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("routine not started: its object is inactive");
        h.destroy();
        return {};
    }
    uint64_t id = nextId_++;
    entries_.push_back(Entry{id, Ref<Component>(owner), h});
    // The first stretch runs inside Start, so the routine may already be over when the caller gets
    // its handle; State still answers for it through ended_.
    Step(entries_.size() - 1);
    return RoutineHandle{id};
}

uint64_t RoutineScheduler::StartChild(Routine::Handle child) {
    size_t parent = Find(currentId_);
    uint64_t id = nextId_++;
    // The child takes its parent's owner, so cancelling by component or object reaches both. The
    // Ref is copied before push_back, which may move the entries.
    Ref<Component> owner = parent < entries_.size() ? entries_[parent].owner : Ref<Component>();
    entries_.push_back(Entry{id, owner, child});
    Step(entries_.size() - 1);
    return id;
}

size_t RoutineScheduler::Find(uint64_t id) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id == id) return i;
    }
    return entries_.size();
}

bool RoutineScheduler::Step(size_t index) {
    uint64_t id = entries_[index].id;
    PG_ASSERT(id != 0 && !entries_[index].running && !entries_[index].handle.done(),
              "resume only a live routine that is suspended; a routine never resumes itself");
    // Steps nest when a routine starts or awaits another, so the outer id is put back afterwards
    // and StartChild keeps finding the right parent.
    uint64_t previous = currentId_;
    currentId_ = id;
    entries_[index].running = true;
    ++depth_;
    entries_[index].handle.resume();
    --depth_;
    currentId_ = previous;
    index = Find(id);  // the vector may have grown while it ran
    Entry& e = entries_[index];
    e.running = false;
    // A cancel that arrived during the run takes effect here. It is tested before done(), so a
    // routine that also finished is still recorded as Cancelled.
    if (e.cancelled) {
        End(index, RoutineState::Cancelled);
        return false;
    }
    if (e.handle.done()) {
        End(index, RoutineState::Finished);
        return false;
    }
    return true;
}

void RoutineScheduler::End(size_t index, RoutineState state) {
    Entry& e = entries_[index];
    PG_ASSERT(e.id != 0 && !e.running,
              "end a routine once, and only while it is suspended (mark a running one cancelled)");
    if (e.handle) e.handle.destroy();
    e.handle = {};
    ended_[e.id] = state;
    endedOrder_.push_back(e.id);
    if (endedOrder_.size() > kEndedMemory) {
        ended_.erase(endedOrder_.front());
        endedOrder_.pop_front();
    }
    // Zero marks the slot as dead: ids start at 1, and the loops skip such a slot until Compact
    // erases it.
    e.id = 0;
    needsCompact_ = true;
}

void RoutineScheduler::Compact() {
    if (!needsCompact_ || depth_ > 0) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.id == 0; }),
        entries_.end());
    needsCompact_ = false;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    size_t i = Find(handle.id);
    if (i == entries_.size() || handle.id == 0) return;
    if (entries_[i].running) {
        entries_[i].cancelled = true;
    } else {
        End(i, RoutineState::Cancelled);
        Compact();
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.id == 0 || e.owner.get() != owner) continue;
        if (e.running) {
            e.cancelled = true;
        } else {
            End(i, RoutineState::Cancelled);
        }
    }
    Compact();
}

void RoutineScheduler::CancelObject(const GameObject* object) {
    CancelObjects({object});
}

void RoutineScheduler::CancelObjects(const std::unordered_set<const GameObject*>& objects) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.id == 0) continue;
        Component* owner = e.owner.get();
        // A routine whose owner is already gone is cancelled whatever the set holds.
        if (owner && !objects.count(owner->gameObject())) continue;
        if (e.running) {
            e.cancelled = true;
        } else {
            End(i, RoutineState::Cancelled);
        }
    }
    Compact();
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFrame) const {
    const Routine::promise_type& p = e.handle.promise();
    if (endOfFrame) return p.wait == WaitKind::EndOfFrame;
    uint64_t frame = Time::frameCount();
    switch (p.wait) {
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::None:
        case WaitKind::NextFrame:
            return frame > p.waitFrame;
        case WaitKind::Seconds:
            // With waitStart 10 and waitSeconds 2 this is met from time 12 on. A wait of 0 seconds
            // set in frame 7 still lasts until frame 8.
            return frame > p.waitFrame && Time::time() - p.waitStart >= p.waitSeconds;
        case WaitKind::SecondsRealtime:
            return frame > p.waitFrame && Time::unscaledTime() - p.waitStart >= p.waitSeconds;
        case WaitKind::Until:
            return frame > p.waitFrame && (!p.predicate || p.predicate());
        case WaitKind::Routine:
            // An awaited child sits behind its parent in entries_, so one that ends during a
            // frame-wait pass frees the parent only in the next such pass.
            return !IsRunning(RoutineHandle{p.waitRoutine});
    }
    return false;
}

void RoutineScheduler::ResumeFrameWaits() {
    Resume(false);
}

void RoutineScheduler::ResumeEndOfFrame() {
    Resume(true);
}

void RoutineScheduler::Resume(bool endOfFrame) {
    // Routines started meanwhile wait for the next pass.
    size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].id == 0 || entries_[i].running) continue;
        // Tested before Ready, because a wait predicate could reach into the component that is
        // gone.
        if (!entries_[i].owner) {
            End(i, RoutineState::Cancelled);
            continue;
        }
        if (Ready(entries_[i], endOfFrame)) Step(i);
    }
    Compact();
}

RoutineState RoutineScheduler::State(RoutineHandle handle) const {
    size_t i = Find(handle.id);
    if (handle.id != 0 && i < entries_.size()) {
        return entries_[i].running ? RoutineState::Running : RoutineState::Waiting;
    }
    auto it = ended_.find(handle.id);
    // An id that was never issued, or whose result has been dropped, also reads as Finished.
    return it != ended_.end() ? it->second : RoutineState::Finished;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle.id != 0 && Find(handle.id) < entries_.size();
}

std::vector<RoutineScheduler::Info> RoutineScheduler::List() const {
    std::vector<Info> out;
    for (const auto& e : entries_) {
        if (e.id == 0) continue;
        Component* owner = e.owner.get();
        out.push_back({RoutineHandle{e.id}, owner ? owner->name() : std::string("(gone)"),
                       e.running ? RoutineState::Running : RoutineState::Waiting,
                       e.handle.promise().wait});
    }
    return out;
}

}  // namespace pg
