#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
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
// Each frame the canvas re-applies the layout of its tree, then appends the graphics of
// active objects in tree order (parent before children, children by sibling order) to its
// draw list; later graphics draw on top and win raycasts.
class Canvas : public Component, public UiDrawSource {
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

    void RebuildLayout();
    // Appends, in draw order, the raycast targets of this canvas under the point.
    void Raycast(const Vec2& screen, std::vector<Graphic*>& hits);
    // Rebuilds the draw list now (the renderer does it through CollectUi).
    const UiDrawList& BuildDrawList();
    void CollectUi(std::vector<const UiDrawList*>& out) override;
    int uiSortingOrder() const override;
    const UiDrawSource* uiParentSource() const override;

    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases() { return enabled_; }

private:
    template <class Fn>
    void VisitGraphics(Fn&& fn);

    UiDrawList drawList_;
    static std::vector<Canvas*> enabled_;
};

}  // namespace pg
