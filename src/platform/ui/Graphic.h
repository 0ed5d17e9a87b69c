#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Rect.h"

namespace pg {

class RectTransform;
template <class T>
class Reflector;

// What a graphic needs to know about the canvas it is drawn into.
struct UiBuildContext {
    float scaleFactor = 1.0f;  // screen pixels per canvas unit
};

// Something a canvas draws and raycasts: images, text, the colour picker. The drawn colour is
// `color` times a tint that selectables set for their transitions, so code and scene data
// keep owning `color`.
//
// A graphic keeps its triangles and builds them again only when what they are made of
// changed: its placement on screen, rectangle, colour, the canvas scale, or (through
// ContentChanged) what the subclass draws. Fields are public and written directly by game
// code and animations, so the check is a compare of a small key rather than setters.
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
    // What Refresh did: nothing, new vertices in the same triangles (same counts, indices and
    // textures, so a list holding them can be patched in place), or a new shape.
    enum class Rebuild { None, Vertices, Shape };
    // Brings the kept triangles up to date.
    Rebuild Refresh(const UiBuildContext& ctx);
    const UiDrawList& geometry() const { return geometry_; }
    // Forces the next Refresh to build (for state the key does not see).
    void SetDirty() { dirty_ = true; }
    // Grows whenever a graphic is enabled, disabled or destroyed, so cached hits know.
    static uint64_t epoch() { return epoch_; }

    void OnEnable() override;
    void OnDisable() override;
    ~Graphic() override;
    // Whether a screen point hits this graphic (its rectangle unless a subclass knows better).
    virtual bool Raycast(const Vec2& screen) const;

protected:
    Graphic() = default;
    // True when state only the subclass draws from changed since the last call.
    virtual bool ContentChanged() { return false; }

private:
    struct DrawKey {
        Mat4 localToWorld{0.0f};
        Rect rect;
        Color color;
        float scaleFactor = 0.0f;
        bool raycastTarget = false;
        bool operator==(const DrawKey&) const = default;
    };

    Color tint_ = Color::White();
    UiDrawList geometry_;
    UiDrawList previous_;  // the geometry before the last rebuild, kept for its storage
    DrawKey key_;
    bool dirty_ = true;
    static uint64_t epoch_;
};

}  // namespace pg
