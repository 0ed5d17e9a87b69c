#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace pg {

enum class RoutineState { Running, Waiting, Finished, Cancelled };
enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, Routine };

const char* WaitKindName(WaitKind kind);

// Names one started routine. Awaiting a handle waits until that routine has ended.
struct RoutineHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;

    bool await_ready() const noexcept;
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        h.promise().SetWait(WaitKind::Routine, 0.0f, {}, id);
    }
    void await_resume() const noexcept {}
};

// The return type of a routine: a coroutine that a component starts with StartRoutine and
// the frame loop resumes at the stage its current wait names.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitStart = 0.0;
        float waitSeconds = 0.0f;
        uint64_t waitFrame = 0;
        uint64_t waitRoutine = 0;
        std::function<bool()> predicate;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        void SetWait(WaitKind kind, float seconds, std::function<bool()> until, uint64_t routine);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from another one runs it as a child of the same component.
    struct ChildAwaiter {
        Handle child;
        uint64_t childId = 0;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    Handle handle_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().SetWait(WaitKind::Seconds, seconds, {}, 0);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().SetWait(WaitKind::SecondsRealtime, seconds, {}, 0);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().SetWait(WaitKind::NextFrame, 0.0f, {}, 0);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().SetWait(WaitKind::EndOfFrame, 0.0f, {}, 0);
    }
    void await_resume() const noexcept {}
};

// Tested once per frame, after Update; never inside the frame it was set in.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().SetWait(WaitKind::Until, 0.0f, std::move(predicate), 0);
    }
    void await_resume() const noexcept {}
};

}  // namespace pg
