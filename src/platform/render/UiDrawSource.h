#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace pg {

class UiDrawList;

// Anything that draws screen-space UI (canvases, advert panels) registers here. One order
// serves both drawing and pointer hits (InDrawOrder): by sorting order, equal orders in the
// order the sources registered, and a source that names a parent right after that parent
// (and its earlier children). Whatever draws later is on top and takes the pointer first.
class UiDrawSource {
public:
    virtual ~UiDrawSource();
    virtual void CollectUi(std::vector<const UiDrawList*>& out) = 0;
    virtual int uiSortingOrder() const { return 0; }
    // A source drawn as part of another (a nested canvas sharing its parent's order).
    virtual const UiDrawSource* uiParentSource() const { return nullptr; }
    // True when a press at this screen point stops here even though no canvas widget is hit
    // (advert panels over the game).
    virtual bool BlocksPointer(const Vec2& screen) const {
        (void)screen;
        return false;
    }

    static void Register(UiDrawSource* source);
    static void Unregister(UiDrawSource* source);
    static const std::vector<UiDrawSource*>& All();
    // Registered sources bottom first: the renderer draws in this order and hit-testing walks
    // it backwards.
    static std::vector<UiDrawSource*> InDrawOrder();
    // Counts the renderer's passes over the sources, so a source can do shared work once.
    static void BeginPass() { ++pass_; }
    static uint64_t pass() { return pass_; }

private:
    static uint64_t pass_;
};

}  // namespace pg
