#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pg {

class RectTransform;
class UiDrawList;
template <class T>
class Reflector;

// What a graphic needs to know about the canvas it is drawn into.
struct UiBuildContext {
    float scaleFactor = 1.0f;  // screen pixels per canvas unit
};

// Something a canvas draws and raycasts: images, text, the colour picker. The drawn colour is
// `color` times a tint that selectables set for their transitions, so code and scene data
// keep owning `color`.
class Graphic : public Component {
public:
    static constexpr const char* kTypeName = "Graphic";
    static void Reflect(Reflector<Graphic>& r);

    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }
    Color drawColor() const { return color * tint_; }

    // Appends this graphic's triangles; only called for enabled graphics of active objects.
    virtual void Populate(UiDrawList& list, const UiBuildContext& ctx) = 0;
    // Whether a screen point hits this graphic (its rectangle unless a subclass knows better).
    virtual bool Raycast(const Vec2& screen) const;

protected:
    Graphic() = default;

private:
    Color tint_ = Color::White();
};

}  // namespace pg
