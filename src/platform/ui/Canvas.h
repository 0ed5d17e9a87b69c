#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Ref.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiDrawSource.h"
#include "platform/ui/Rect.h"

namespace pg {

class Graphic;
template <class T>
class Reflector;

// A screen-space overlay: the root of a tree of UI rectangles. A root canvas (no canvas
// above it) covers the screen: its Transform sits at the screen centre with the scaler's
// scale, so the world positions of everything under it are screen pixels (origin bottom
// left) and local units are reference pixels. A canvas nested in another keeps its parent's
// placement but draws as a list of its own: right after its parent canvas, on its parent's
// sorting order, unless `overrideSorting` gives it its own `sortingOrder`. Drawing and pointer
// hits share that order (UiDrawSource::InDrawOrder): equal orders put the canvas enabled
// later on top.
//
// Each frame the canvas re-applies the layout of its tree, then gathers the graphics of
// active objects in tree order (parent before children, children by sibling order); later
// graphics draw on top and win raycasts. Each graphic keeps its own triangles, and the draw
// list is put together again only when a graphic was rebuilt or the gathered set or order
// changed, so an idle UI costs a walk of its tree and a few compares.
class Canvas final : public Component, public UiDrawSource {
    PG_COMPONENT(Canvas)
public:
    static void Reflect(Reflector<Canvas>& r);

    enum class RenderMode { ScreenSpaceOverlay };
    PG_ENUM_NAMES(RenderMode, RenderMode::ScreenSpaceOverlay)

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Nested canvases only: sort on this canvas's own order instead of its parent's.
    bool overrideSorting = false;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Screen pixels per canvas unit (the root's scaler decides).
    float scaleFactor() const;
    // The screen in pixels: the render backend's drawable, or the headless default.
    static Vec2 screenSize();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Lays out the whole tree (nested canvases too, so call it on a root). Returns whether
    // anything moved.
    bool RebuildLayout();
    // Appends, in draw order, the raycast targets of this canvas under the point.
    void Raycast(const Vec2& screen, std::vector<Graphic*>& hits);
    // The topmost raycast target under the point; repeated asks at one point are answered
    // from the last one until this canvas or any graphic changes.
    Graphic* TopRaycastTarget(const Vec2& screen);
    // Grows whenever what this canvas draws or lays out changed.
    uint64_t version() const { return version_; }
    // Whether the tree has been laid out since the canvas was enabled.
    bool laidOut() const { return laidOut_; }
    // Rebuilds the draw list now (the renderer does it through CollectUi).
    const UiDrawList& BuildDrawList();
    // The list as the last draw or build left it.
    const UiDrawList& drawList() const { return drawList_; }
    void CollectUi(std::vector<const UiDrawList*>& out) override;
    int uiSortingOrder() const override;
    const UiDrawSource* uiParentSource() const override;

    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases() { return enabled_; }

private:
    template <class Fn>
    void VisitGraphics(Fn&& fn);
    // Brings the graphics and, if any changed, the draw list up to date.
    void Refresh();
    void Assemble();

    // Where a graphic's vertices sit in the draw list.
    struct Slot {
        size_t firstVertex = 0, vertexCount = 0;
    };

    UiDrawList drawList_;
    std::vector<Graphic*> graphics_;  // as last gathered, in draw order (compared, not used)
    std::vector<Slot> slots_;         // one per entry of graphics_
    std::vector<Graphic*> gathered_;
    std::vector<size_t> patched_;  // entries with new vertices in the same triangles
    bool assembled_ = false;
    bool laidOut_ = false;
    uint64_t version_ = 0;
    uint64_t layoutPass_ = 0;  // the draw pass this root last laid out in
    // The last topmost hit and what it was asked under.
    Ref<Graphic> lastHit_;
    Vec2 lastHitPoint_{0.0f};
    uint64_t lastHitVersion_ = 0, lastHitEpoch_ = 0;
    bool lastHitValid_ = false;
    static std::vector<Canvas*> enabled_;
};

}  // namespace pg
