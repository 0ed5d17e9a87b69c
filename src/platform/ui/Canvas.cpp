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

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    }
    return root;
}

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

void Canvas::OnEnable() {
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
void LayoutTree(Transform* t) {
    GameObject* go = t->gameObject();
    if (auto* grid = go->GetComponent<GridLayoutGroup>(); grid && grid->isActiveAndEnabled()) {
        grid->Arrange();
    }
    for (Transform* child : t->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) rt->ApplyLayout();
        LayoutTree(child);
    }
}
}  // namespace

void Canvas::RebuildLayout() {
    if (isRootCanvas()) {
        float scale = scaleFactor();
        Vec2 screen = screenSize();
        auto* rt = GetComponent<RectTransform>();
        if (rt) {
            rt->anchorMin = rt->anchorMax = Vec2(0.0f);
            rt->pivot = Vec2(0.5f);
            rt->anchoredPosition = Vec2(0.0f);
            rt->sizeDelta = screen / scale;
        }
        Transform* t = transform();
        Vec3 centre(screen * 0.5f, 0.0f);
        Vec3 parentScale = t->parent() ? t->parent()->lossyScale() : Vec3(1.0f);
        Vec3 localScale(scale / parentScale.x, scale / parentScale.y, 1.0f / parentScale.z);
        if (t->position() != centre) t->SetPosition(centre);
        if (t->rotation() != Quat(1, 0, 0, 0)) t->SetRotation(Quat(1, 0, 0, 0));
        if (t->localScale() != localScale) t->SetLocalScale(localScale);
    }
    LayoutTree(transform());
}

template <class Fn>
void Canvas::VisitGraphics(Fn&& fn) {
    auto visit = [&](auto& self, Transform* t) -> void {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        for (const auto& c : go->components()) {
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) fn(g);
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

const UiDrawList& Canvas::BuildDrawList() {
    rootCanvas()->RebuildLayout();
    drawList_.Clear();
    drawList_.sortingOrder = uiSortingOrder();
    UiBuildContext ctx;
    ctx.scaleFactor = scaleFactor();
    VisitGraphics([&](Graphic* g) { g->Populate(drawList_, ctx); });
    return drawList_;
}

void Canvas::CollectUi(std::vector<const UiDrawList*>& out) {
    if (!isActiveAndEnabled()) return;
    BuildDrawList();
    out.push_back(&drawList_);
}

}  // namespace pg
