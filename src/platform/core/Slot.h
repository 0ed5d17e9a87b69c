#pragma once

namespace pg {

// The one live component of a kind that the game reaches as T::instance (a manager placed
// once in the scene): the newest to take it holds it, and it empties when that one goes, so
// an older copy going away leaves a newer one in place. T derives from Slot<T> beside
// Component and calls TakeSlot when it wakes and LeaveSlot when it is destroyed.
template <class T>
class Slot {
public:
    static inline T* instance = nullptr;

protected:
    void TakeSlot() { instance = static_cast<T*>(this); }
    void LeaveSlot() {
        if (instance == static_cast<T*>(this)) instance = nullptr;
    }

private:
    // Only T itself derives from Slot<T>.
    Slot() = default;
    friend T;
};

}  // namespace pg
