#pragma once

// PG_ASSERT(condition, message) checks an internal invariant: the message says what the
// caller must do so that it holds. On in builds without NDEBUG and wherever POSEGAME_ASSERTS
// is defined; a failure logs file:line, the condition and the message, then aborts. Input
// from files, the command line or the store is never checked with it: bad input is logged
// and the game carries on.
#if !defined(NDEBUG) || defined(POSEGAME_ASSERTS)
#define PG_ASSERTS_ON 1
#define PG_ASSERT(condition, message)   \
    ((condition) ? static_cast<void>(0) \
                 : ::pg::AssertFailed(__FILE__, __LINE__, #condition, message))
#else
#define PG_ASSERTS_ON 0
#define PG_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

namespace pg {

[[noreturn]] void AssertFailed(const char* file, int line, const char* condition,
                               const char* message);

}  // namespace pg
