/*
 * Turns a tree of UI objects into one draw list per canvas and finds the graphic under a point.
 * CollectUi lays out the root's tree once per draw pass, then Refresh updates the graphics and
 * either patches their vertices in place or calls Assemble. Layout comes first, so that graphics
 * are built from current placement. Layout and drawing both raise version_, which TopRaycastTarget
 * uses to judge whether its remembered hit still holds.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace pg {

std::vector<Canvas*> Canvas::enabled_;

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("sortingOrder", &Canvas::sortingOrder);
    r.Field("overrideSorting", &Canvas::overrideSorting);
}

Vec2 Canvas::screenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform()->parent();
    return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

// Walks all the way up instead of stopping at the first canvas found, so the topmost one wins.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    }
    return root;
}

// A scaler on a nested canvas has no effect here, since only the root's is read. Without one, a
// unit is a pixel.
float Canvas::scaleFactor() const {
    Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    return scaler ? scaler->ComputeScale(screenSize()) : 1.0f;
}

namespace {
Canvas* ParentCanvas(const Canvas& canvas) {
    Transform* p = canvas.transform()->parent();
    return p ? p->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}
}  // namespace

// Climbs until a canvas overrides sorting or has no parent canvas, so a nested canvas's own
// sortingOrder is otherwise ignored.
int Canvas::uiSortingOrder() const {
    if (overrideSorting) return sortingOrder;
    Canvas* parent = ParentCanvas(*this);
    return parent ? parent->uiSortingOrder() : sortingOrder;
}

const UiDrawSource* Canvas::uiParentSource() const {
    return overrideSorting ? nullptr : ParentCanvas(*this);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

// Clearing assembled_ makes the next Refresh put the whole list together again, even if the
// gathered graphics look the same as before.
void Canvas::OnEnable() {
    laidOut_ = false;
    assembled_ = false;
    lastHitValid_ = false;
    UiEventSystem::Get();
    enabled_.push_back(this);
    UiDrawSource::Register(this);
}

void Canvas::OnDisable() {
    UiDrawSource::Unregister(this);
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
    if (enabled_.empty()) {
        if (UiEventSystem* events = UiEventSystem::Find()) events->Reset();
    }
}

namespace {
// Top-down, so each rectangle is worked out once from its parent's.
bool LayoutTree(Transform* t, const Rect* rect) {
    bool moved = false;
    GameObject* go = t->gameObject();
    // The grid arranges before the loop below works out the children's rectangles, so its result
    // counts in this same walk.
    if (auto* grid = go->GetComponent<GridLayoutGroup>(); grid && grid->isActiveAndEnabled()) {
        grid->Arrange();
    }
    for (Transform* child : t->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        auto* rt = child->gameObject()->GetComponent<RectTransform>();
        Rect childRect;
        if (rt) {
            bool childMoved = false;
            childRect = rt->ApplyLayoutIn(rect, childMoved);
            moved |= childMoved;
        }
        // A child without a RectTransform passes null down, so its children get no parent
        // rectangle. The compound assignment does not short-circuit: the subtree is walked even
        // when moved is already true.
        moved |= LayoutTree(child, rt ? &childRect : nullptr);
    }
    return moved;
}
}  // namespace

bool Canvas::RebuildLayout() {
    bool moved = false;
    if (isRootCanvas()) {
        float scale = scaleFactor();
        Vec2 screen = screenSize();
        auto* rt = GetComponent<RectTransform>();
        if (rt) {
            // The root's rectangle is dictated by the screen, so values set elsewhere are
            // overwritten on each layout. A 540 x 1170 screen at scale 0.5 gives a size of 1080 x
            // 2340 units.
            rt->anchorMin = rt->anchorMax = Vec2(0.0f);
            rt->pivot = Vec2(0.5f);
            rt->anchoredPosition = Vec2(0.0f);
            rt->sizeDelta = screen / scale;
        }
        Transform* t = transform();
        Vec3 centre(screen * 0.5f, 0.0f);
        Vec3 parentScale = t->parent() ? t->parent()->lossyScale() : Vec3(1.0f);
        // Dividing by the parent's world scale cancels it: a scale of 0.5 under a parent scaled by
        // 2 needs a local scale of 0.25.
        Vec3 localScale(scale / parentScale.x, scale / parentScale.y, 1.0f / parentScale.z);
        // Each part is written only when it differs, so an idle canvas reports no movement and
        // keeps its version.
        if (t->position() != centre) {
            t->SetPosition(centre);
            moved = true;
        }
        if (t->rotation() != Quat(1, 0, 0, 0)) {
            t->SetRotation(Quat(1, 0, 0, 0));
            moved = true;
        }
        if (t->localScale() != localScale) {
            t->SetLocalScale(localScale);
            moved = true;
        }
    }
    auto* rt = GetComponent<RectTransform>();
    Rect own = rt ? rt->rect() : Rect{};
    moved |= LayoutTree(transform(), rt ? &own : nullptr);
    laidOut_ = true;
    if (moved) ++version_;
    return moved;
}

template <class Fn>
void Canvas::VisitGraphics(Fn&& fn) {
    auto visit = [&](auto& self, Transform* t) -> void {
        GameObject* go = t->gameObject();
        // An inactive object ends the walk for its whole subtree, while a disabled graphic is
        // skipped alone and its children are still visited.
        if (!go->activeInHierarchy()) return;
        for (const auto& c : go->components()) {
            if (auto* g = ComponentCast<Graphic>::From(c.get()); g && g->enabled()) fn(g);
        }
        for (Transform* child : t->children()) {
            // A nested canvas draws its own subtree into its own list.
            if (child->gameObject()->GetComponent<Canvas>()) continue;
            self(self, child);
        }
    };
    visit(visit, transform());
}

void Canvas::Raycast(const Vec2& screen, std::vector<Graphic*>& hits) {
    VisitGraphics([&](Graphic* g) {
        if (g->raycastTarget && g->Raycast(screen)) hits.push_back(g);
    });
}

Graphic* Canvas::TopRaycastTarget(const Vec2& screen) {
    // The root's layout moves a nested canvas's graphics before this canvas hears of it.
    const uint64_t version = version_ + (isRootCanvas() ? 0 : rootCanvas()->version());
    if (lastHitValid_ && screen == lastHitPoint_ && version == lastHitVersion_ &&
        Graphic::epoch() == lastHitEpoch_)
        return lastHit_.get();
    Graphic* top = nullptr;
    VisitGraphics([&](Graphic* g) {
        // Later graphics draw on top, so each hit replaces the one before it.
        if (g->raycastTarget && g->Raycast(screen)) top = g;
    });
    lastHit_ = top;
    lastHitPoint_ = screen;
    lastHitVersion_ = version;
    lastHitEpoch_ = Graphic::epoch();
    // A miss is remembered too: a null lastHit_ is a valid answer while the point, version and
    // epoch stay the same.
    lastHitValid_ = true;
    return top;
}

void Canvas::Refresh() {
    UiBuildContext ctx;
    ctx.scaleFactor = scaleFactor();
    gathered_.clear();
    patched_.clear();
    bool reshaped = false;
    VisitGraphics([&](Graphic* g) {
        Graphic::Rebuild r = g->Refresh(ctx);
        // The size before the push below is this graphic's own index in gathered_.
        if (r == Graphic::Rebuild::Vertices) patched_.push_back(gathered_.size());
        reshaped |= r == Graphic::Rebuild::Shape;
        gathered_.push_back(g);
    });
    int order = uiSortingOrder();
    // Past this test gathered_ equals graphics_, which is what lets the indices in patched_
    // address graphics_ and slots_. A swap keeps both buffers' storage for the next frame.
    if (!assembled_ || reshaped || gathered_ != graphics_ || order != drawList_.sortingOrder) {
        graphics_.swap(gathered_);
        drawList_.sortingOrder = order;
        Assemble();
        return;
    }
    if (patched_.empty()) return;
    // Moved or recoloured graphics only: their vertices are overwritten where they lie.
    for (size_t i : patched_) {
        // Overwriting in place relies on the vertex count being the one Assemble recorded; a
        // graphic whose triangles changed must report Shape instead.
        const std::vector<UiVertex>& v = graphics_[i]->geometry().vertices;
        std::copy(v.begin(), v.end(),
                  drawList_.vertices.begin() + static_cast<std::ptrdiff_t>(slots_[i].firstVertex));
    }
    ++version_;
}

void Canvas::Assemble() {
    drawList_.Clear();
    slots_.resize(graphics_.size());
    for (size_t i = 0; i < graphics_.size(); ++i) {
        // The slot is taken before Append, while the list's size is still this graphic's first
        // vertex. Graphics of 4 and 6 vertices get slots {0, 4} and {4, 6}.
        slots_[i] = {drawList_.vertices.size(), graphics_[i]->geometry().vertices.size()};
        drawList_.Append(graphics_[i]->geometry());
    }
    assembled_ = true;
    ++version_;
}

const UiDrawList& Canvas::BuildDrawList() {
    // Lays out regardless of the draw pass, unlike CollectUi.
    rootCanvas()->RebuildLayout();
    Refresh();
    return drawList_;
}

void Canvas::CollectUi(std::vector<const UiDrawList*>& out) {
    if (!isActiveAndEnabled()) return;
    // One layout per root and draw pass: nested canvases share their root's.
    Canvas* root = rootCanvas();
    if (root->layoutPass_ != UiDrawSource::pass()) {
        root->RebuildLayout();
        root->layoutPass_ = UiDrawSource::pass();
    }
    Refresh();
    // The pointer refers to this canvas's own list, so it is good only while the canvas lives, and
    // the next Refresh may change what it shows.
    out.push_back(&drawList_);
}

}  // namespace pg
