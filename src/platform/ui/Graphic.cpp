/*
 * Decides whether a graphic's kept triangles are still current and rebuilds them if not. Refresh
 * compares a key of the drawing inputs, calls the subclass's Populate when something differs, and
 * reports how far the result departs from the previous geometry. Enabling, disabling and
 * destroying graphics advance one shared epoch.
 */
#include "platform/ui/Graphic.h"

#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"

namespace pg {

uint64_t Graphic::epoch_ = 0;

namespace {
bool SameCommands(const std::vector<UiDrawCommand>& a, const std::vector<UiDrawCommand>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].texture != b[i].texture || a[i].alphaOnlyTexture != b[i].alphaOnlyTexture ||
            a[i].firstIndex != b[i].firstIndex || a[i].indexCount != b[i].indexCount)
            return false;
    }
    return true;
}
}  // namespace

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.Field("color", &Graphic::color);
    r.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::Raycast(const Vec2& screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

Graphic::Rebuild Graphic::Refresh(const UiBuildContext& ctx) {
    RectTransform* rt = rectTransform();
    // raycastTarget is part of the key although it draws nothing, so toggling it also makes
    // Refresh report a rebuild.
    DrawKey key{transform()->localToWorldMatrix(), rt ? rt->rect() : Rect{}, drawColor(),
                ctx.scaleFactor, raycastTarget};
    // Every call compares, so a subclass's key is always kept current.
    bool content = ContentChanged();
    if (!dirty_ && !content && key == key_) return Rebuild::None;
    key_ = key;
    bool first = dirty_;
    dirty_ = false;
    // The old triangles move to previous_ for the comparison below, and the buffer from the
    // rebuild before is cleared and reused.
    std::swap(previous_, geometry_);
    geometry_.Clear();
    Populate(geometry_, ctx);
    // A first or forced build counts as a new shape even if the counts match.
    bool sameShape = !first && geometry_.vertices.size() == previous_.vertices.size() &&
                     geometry_.indices == previous_.indices &&
                     SameCommands(geometry_.commands, previous_.commands);
    return sameShape ? Rebuild::Vertices : Rebuild::Shape;
}

void Graphic::OnEnable() {
    ++epoch_;
}

void Graphic::OnDisable() {
    ++epoch_;
}

Graphic::~Graphic() {
    ++epoch_;
}

}  // namespace pg
