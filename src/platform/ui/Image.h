#pragma once
#include <memory>

#include "platform/core/Enum.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace pg {

// A coloured rectangle, optionally textured by a sprite, optionally filled only in part
// (progress bars, radial timers) and optionally with rounded corners.
class Image : public Graphic {
    PG_COMPONENT(Image)
public:
    static void Reflect(Reflector<Image>& r);

    enum class Type { Simple, Filled };
    PG_ENUM_NAMES(Type, Type::Simple, Type::Filled)
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    PG_ENUM_NAMES(FillMethod, FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360)
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // In the rectangle's own units; 0 keeps square corners. Radial fills ignore it.
    float cornerRadius = 0.0f;

    // Always in [0, 1], whatever scene data or an animation wrote into the field.
    float fillAmount() const { return math::Clamp01(fillAmount_); }
    void SetFillAmount(float amount) { fillAmount_ = math::Clamp01(amount); }

    void Populate(UiDrawList& list, const UiBuildContext& ctx) override;

protected:
    bool ContentChanged() override;

private:
    struct ContentKey {
        const Sprite* sprite = nullptr;
        const Texture* texture = nullptr;
        Vec4 spriteRect{0.0f};
        int textureWidth = 0, textureHeight = 0;
        Type type = Type::Simple;
        FillMethod fillMethod = FillMethod::Horizontal;
        int fillOrigin = 0;
        bool fillClockwise = true;
        float fillAmount = 0.0f, cornerRadius = 0.0f;
        bool operator==(const ContentKey&) const = default;
    };

    float fillAmount_ = 1.0f;
    ContentKey content_;
};

}  // namespace pg
