#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace pg {

// A triangle colour picker: a hue ring around a triangle whose corners are the pure hue,
// white and black, so a point inside picks saturation and value. A press on the ring drags
// the hue, a press in (or near) the triangle drags saturation and value; alpha is kept from
// the last SetColor. The triangle turns with the hue so its hue corner points at the ring's
// marker.
class ColorPicker : public Graphic, public PointerHandler {
    PG_COMPONENT(ColorPicker)
public:
    static void Reflect(Reflector<ColorPicker>& r);

    float ringWidth = 0.16f;  // of the radius
    EventList onColorChanged;

    Color GetColor() const;
    void SetColor(const Color& c);
    float hue() const { return hue_; }
    float saturation() const { return saturation_; }
    float brightness() const { return value_; }

    void Populate(UiDrawList& list, const UiBuildContext& ctx) override;
    bool Raycast(const Vec2& screen) const override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    static Color HsvToRgb(float h, float s, float v);
    static void RgbToHsv(const Color& c, float& h, float& s, float& v);

protected:
    bool ContentChanged() override;

private:
    enum class Drag { None, Hue, Triangle };
    struct Geometry {
        Vec2 centre;
        float outer, inner;
        Vec2 hueCorner, whiteCorner, blackCorner;
    };
    Geometry GetGeometry() const;
    void DragTo(const Vec2& screen);

    float hue_ = 0.0f, saturation_ = 1.0f, value_ = 1.0f, alpha_ = 1.0f;
    Vec4 drawn_{-1.0f};  // ring width, hue, saturation and value last built
    Drag drag_ = Drag::None;
};

}  // namespace pg
