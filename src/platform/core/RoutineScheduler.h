#pragma once
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace pg {

class Component;
class GameObject;

// Owns every running routine. Invariants: a routine is resumed only from the stage its wait
// names and never in the frame the wait was set (except an awaited child that ended at
// once); a routine whose object is removed or deactivated is cancelled, and a routine
// cancelled while it runs is destroyed only after it next suspends.
class RoutineScheduler {
public:
    struct Info {
        RoutineHandle handle;
        std::string owner;
        RoutineState state;
        WaitKind wait;
    };

    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    // Ends every routine whose component sits on this object.
    void CancelObject(const GameObject* object);
    void CancelObjects(const std::unordered_set<const GameObject*>& objects);

    // Frame stages: waits on frames, seconds and conditions after Update; end-of-frame waits.
    void ResumeFrameWaits();
    void ResumeEndOfFrame();

    RoutineState State(RoutineHandle handle) const;
    bool IsRunning(RoutineHandle handle) const;
    std::vector<Info> List() const;
    size_t count() const { return entries_.size(); }
    void Clear();

    // Starts a routine as a child of the running one (co_await of a routine).
    uint64_t StartChild(Routine::Handle child);

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        Routine::Handle handle;
        bool running = false;
        bool cancelled = false;
    };

    // One pass over the routines whose wait this stage satisfies.
    void Resume(bool endOfFrame);
    bool Ready(const Entry& entry, bool endOfFrame) const;
    // Runs the routine to its next wait; false when it has ended.
    bool Step(size_t index);
    void End(size_t index, RoutineState state);
    void Compact();
    size_t Find(uint64_t id) const;

    std::vector<Entry> entries_;
    std::unordered_map<uint64_t, RoutineState> ended_;
    std::deque<uint64_t> endedOrder_;
    uint64_t nextId_ = 1;
    int depth_ = 0;  // nested steps under way; entries are compacted only at depth 0
    uint64_t currentId_ = 0;
    bool needsCompact_ = false;
};

}  // namespace pg
