#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"

namespace pg {

uint64_t Graphic::epoch_ = 0;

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

bool Graphic::Refresh(const UiBuildContext& ctx) {
    RectTransform* rt = rectTransform();
    DrawKey key{transform()->localToWorldMatrix(), rt ? rt->rect() : Rect{}, drawColor(),
                ctx.scaleFactor, raycastTarget};
    // Every call compares, so a subclass's key is always kept current.
    bool content = ContentChanged();
    if (!dirty_ && !content && key == key_) return false;
    key_ = key;
    dirty_ = false;
    geometry_.Clear();
    Populate(geometry_, ctx);
    return true;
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
