/*
 * Implements how a routine records its wait, owns its coroutine frame and waits for another
 * routine. Awaiters store their condition in the promise through SetWait, and the scheduler
 * reached through Engine::instance starts children and tells whether a routine still runs. Without
 * an engine, awaiting a handle or a child does not suspend.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace pg {

const char* WaitKindName(WaitKind kind) {
    switch (kind) {
        case WaitKind::None:
            return "none";
        case WaitKind::NextFrame:
            return "next frame";
        case WaitKind::EndOfFrame:
            return "end of frame";
        case WaitKind::Seconds:
            return "seconds";
        case WaitKind::SecondsRealtime:
            return "real-time seconds";
        case WaitKind::Until:
            return "condition";
        case WaitKind::Routine:
            return "routine";
    }
    return "none";
}

bool RoutineHandle::await_ready() const noexcept {
    return !Engine::instance || !Engine::instance->routines().IsRunning(*this);
}

void Routine::promise_type::unhandled_exception() {
    // The exception is logged and goes no further, so the coroutine proceeds to its final suspend
    // point and ends.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
}

void Routine::promise_type::SetWait(WaitKind kind, float seconds, std::function<bool()> until,
                                    uint64_t routine) {
    wait = kind;
    waitSeconds = seconds;
    waitFrame = Time::frameCount();
    // The start must come from the clock the wait is measured on; real-time waits use the unscaled
    // one.
    waitStart = kind == WaitKind::SecondsRealtime ? Time::unscaledTime() : Time::time();
    waitRoutine = routine;
    predicate = std::move(until);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame already held is destroyed first, since overwriting the handle would leak it.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    // Returning false resumes the parent at once.
    if (!child || !Engine::instance) return false;
    childId = Engine::instance->routines().StartChild(child);
    child = {};
    // The child may already have ended when StartChild returns, and then the parent must not wait
    // for it.
    if (!Engine::instance->routines().IsRunning(RoutineHandle{childId})) return false;
    parent.promise().SetWait(WaitKind::Routine, 0.0f, {}, childId);
    return true;
}

}  // namespace pg
