#pragma once
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Enum.h"
#include "platform/render/Texture.h"

namespace pg {

// Gives the Image on its object a drawn icon: a white shape with soft edges that the Image's
// colour tints, so stars read as stars and offer buttons carry a picture, without bitmaps in
// the assets. An outline draws a dark rim round the shape, so a mark over the scene keeps its
// contrast whatever lies behind it.
class IconShape : public Component {
    PG_COMPONENT(IconShape)
public:
    enum class Shape { Star, Video, Gear };
    PG_ENUM_NAMES(Shape, Shape::Star, Shape::Video, Shape::Gear)

    static void Reflect(Reflector<IconShape>& r);

    void Awake() override;

    // The shape's coverage of a size x size texture, white with the coverage as alpha, and
    // with outline > 0 (a fraction of the side) a near-black rim that the shape shrinks to make
    // room for. Equal requests share one texture.
    static std::shared_ptr<Texture> Draw(Shape shape, int size, float outline = 0.0f);
    // Whether a point of the unit square centred on the origin (y up) lies inside the shape.
    static bool Inside(Shape shape, Vec2 p);

    Shape shape = Shape::Star;
    // Texture pixels along each side.
    int resolution = 96;
    // The dark rim's width as a fraction of the side; 0 draws none.
    float outline = 0.0f;

private:
    // The pixels of one drawn shape.
    static std::vector<uint8_t> Paint(Shape shape, int size, float outline);

    // Scenes are reloaded on every level, and the win card's stars live only while it shows:
    // live textures are shared, and the pixels are kept so that a shape is painted once a run
    // (painting is per pixel on the CPU, too slow to redo on every show). A texture is made
    // afresh, not kept, as its upload belongs to the renderer of the day.
    using DrawKey = std::tuple<Shape, int, float>;
    static std::map<DrawKey, std::weak_ptr<Texture>> drawn_;
    static std::map<DrawKey, std::vector<uint8_t>> painted_;
};

}  // namespace pg
