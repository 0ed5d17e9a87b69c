#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Image.h"
#include "support/EngineTest.h"
#include "ui/IconShape.h"

namespace pg::test {
namespace {

using Shape = IconShape::Shape;

float Coverage(const Texture& t, int x, int y) {
    return t.GetPixel(x, y).a;
}

float Area(const Texture& t) {
    float sum = 0.0f;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            sum += Coverage(t, x, y);
    return sum / static_cast<float>(t.width() * t.height());
}

// A five-pointed star, not a disc or a square: its tips are filled, the notches between them
// empty, and it covers the area of its outline.
TEST(IconShapeTest, TheStarHasFivePointsAndNotches) {
    for (int i = 0; i < 5; ++i) {
        float tip = math::kPi * 0.5f + static_cast<float>(i) * 2.0f * math::kPi / 5.0f;
        float notch = tip + math::kPi / 5.0f;
        SCOPED_TRACE(i);
        EXPECT_TRUE(IconShape::Inside(
            Shape::Star, Vec2(std::cos(tip), std::sin(tip)) * 0.4f - Vec2(0.0f, 0.045f)));
        EXPECT_FALSE(IconShape::Inside(
            Shape::Star, Vec2(std::cos(notch), std::sin(notch)) * 0.3f - Vec2(0.0f, 0.045f)));
    }
    auto t = IconShape::Draw(Shape::Star, 96);
    ASSERT_EQ(t->width(), 96);
    EXPECT_FLOAT_EQ(Coverage(*t, 48, 48), 1.0f);
    EXPECT_FLOAT_EQ(Coverage(*t, 2, 2), 0.0f);
    EXPECT_FLOAT_EQ(Coverage(*t, 93, 93), 0.0f);
    // 5 R r sin(36 degrees) with R = 0.5 and r = 0.225.
    const float outline = 5.0f * 0.5f * 0.225f * std::sin(math::kPi / 5.0f);
    EXPECT_NEAR(Area(*t), outline, 0.01f);
    // Soft edges: some pixels are partly covered.
    int partial = 0;
    for (int x = 0; x < 96; ++x) {
        float a = Coverage(*t, x, 60);
        partial += a > 0.0f && a < 1.0f;
    }
    EXPECT_GT(partial, 0);
}

// The drawing's shortcuts (a star's edge crossings found once a row, the rim's offsets listed
// once and skipped where nothing is covered) against the plain definition: every sample
// through Inside, the rim as the largest weighted coverage over the whole square round a pixel.
std::vector<uint8_t> PlainIcon(Shape s, int size, float outline) {
    constexpr int k = 4;
    const float scale = 1.0f + 2.0f * outline, pixel = 1.0f / static_cast<float>(size);
    auto at = [size](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
    };
    std::vector<float> fill(at(0, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < k; ++sy)
                for (int sx = 0; sx < k; ++sx) {
                    Vec2 p(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / k,
                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / k);
                    hits += IconShape::Inside(s, (p * pixel - 0.5f) * scale) ? 1 : 0;
                }
            fill[at(x, y)] = static_cast<float>(hits) / (k * k);
        }
    const float radius = outline * static_cast<float>(size);
    const int reach = static_cast<int>(std::ceil(radius + 0.5f));
    Texture t(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float f = fill[at(x, y)];
            if (outline <= 0.0f) {
                t.SetPixel(x, y, Color(1, 1, 1, f));
                continue;
            }
            float rim = 0.0f;
            for (int qy = y - reach; qy <= y + reach; ++qy)
                for (int qx = x - reach; qx <= x + reach; ++qx) {
                    if (qx < 0 || qy < 0 || qx >= size || qy >= size) continue;
                    float d = std::hypot(static_cast<float>(qx - x), static_cast<float>(qy - y));
                    rim =
                        std::max(rim, fill[at(qx, qy)] * std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
                }
            float a = f + (1.0f - f) * rim;
            float white = a > 0.0f ? f / a : 0.0f;
            t.SetPixel(x, y,
                       Color(math::Lerp(0.04f, 1.0f, white), math::Lerp(0.05f, 1.0f, white),
                             math::Lerp(0.07f, 1.0f, white), a));
        }
    return t.pixels();
}

TEST(IconShapeTest, DrawingMatchesThePlainDefinitionByteForByte) {
    struct Case {
        Shape shape;
        int size;
        float outline;
    };
    for (Case c : {Case{Shape::Star, 96, 0.0f}, Case{Shape::Star, 96, 0.09f},
                   Case{Shape::Star, 37, 0.2f}, Case{Shape::Video, 48, 0.05f},
                   Case{Shape::Gear, 64, 0.0f}, Case{Shape::Gear, 40, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << int(c.shape) << " " << c.size << " " << c.outline);
        auto drawn = IconShape::Draw(c.shape, c.size, c.outline);
        EXPECT_TRUE(drawn->pixels() == PlainIcon(c.shape, c.size, c.outline));
    }
}

// A drawn shape is painted once a run: a texture asked for after the last one died is new (the
// renderer of the day uploads it) but holds the same pixels.
TEST(IconShapeTest, AShapeAskedForAgainAfterItsTextureDiedComesBackTheSame) {
    std::vector<uint8_t> first;
    {
        auto t = IconShape::Draw(Shape::Star, 160, 0.06f);
        first = t->pixels();
        t->backendHandle = 7;  // as if uploaded by a renderer now gone
        EXPECT_EQ(IconShape::Draw(Shape::Star, 160, 0.06f), t);  // shared while alive
    }
    auto again = IconShape::Draw(Shape::Star, 160, 0.06f);
    EXPECT_EQ(again->pixels(), first);
    EXPECT_EQ(again->backendHandle, 0u);
}

// The rim is dark and opaque right outside the shape, the fill stays white for the tint, the
// corners stay clear, and the shape shrinks so the rim fits.
TEST(IconShapeTest, AnOutlineRimsTheShapeInDarkAndFitsTheSquare) {
    auto plain = IconShape::Draw(Shape::Star, 96);
    auto rimmed = IconShape::Draw(Shape::Star, 96, 0.08f);
    ASSERT_NE(plain, rimmed);
    EXPECT_EQ(IconShape::Draw(Shape::Star, 96, 0.08f), rimmed);
    Color centre = rimmed->GetPixel(48, 48);
    EXPECT_FLOAT_EQ(centre.a, 1.0f);
    EXPECT_GT(centre.r, 0.99f);
    EXPECT_FLOAT_EQ(Coverage(*rimmed, 1, 1), 0.0f);
    // Up the top tip: white, then the dark rim, then clear, all inside the texture.
    bool sawRim = false;
    int firstClear = -1;
    for (int y = 48; y < 96; ++y) {
        Color c = rimmed->GetPixel(48, y);
        if (c.a > 0.99f && c.r < 0.1f) sawRim = true;
        if (sawRim && c.a == 0.0f && firstClear < 0) firstClear = y;
    }
    EXPECT_TRUE(sawRim);
    EXPECT_GT(firstClear, 0);
    EXPECT_LT(firstClear, 96);
    // The shape itself is smaller than without a rim.
    int whitePlain = 0, whiteRimmed = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            whitePlain += plain->GetPixel(x, y).a > 0.5f;
            Color c = rimmed->GetPixel(x, y);
            whiteRimmed += c.a > 0.5f && c.r > 0.5f;
        }
    }
    EXPECT_LT(whiteRimmed, whitePlain);
}

TEST(IconShapeTest, TheGearHasAHoleAndTeethAndTheCameraALens) {
    EXPECT_FALSE(IconShape::Inside(Shape::Gear, {0.0f, 0.0f}));
    EXPECT_TRUE(IconShape::Inside(Shape::Gear, {0.25f, 0.0f}));
    int teeth = 0;
    bool was = IconShape::Inside(Shape::Gear, Vec2(0.42f, 0.0f));
    for (int i = 1; i <= 360; ++i) {
        float a = static_cast<float>(i) * math::kPi / 180.0f;
        bool in = IconShape::Inside(Shape::Gear, Vec2(std::cos(a), std::sin(a)) * 0.42f);
        teeth += in && !was;
        was = in;
    }
    EXPECT_EQ(teeth, 8);
    EXPECT_TRUE(IconShape::Inside(Shape::Video, {-0.2f, 0.0f}));
    EXPECT_TRUE(IconShape::Inside(Shape::Video, {0.4f, 0.2f}));
    EXPECT_FALSE(IconShape::Inside(Shape::Video, {0.0f, 0.4f}));
}

class IconShapeObjectTest : public EngineTest {};

TEST_F(IconShapeObjectTest, AwakeGivesTheImageItsIconOrWarnsWithoutOne) {
    GameObject* go = GameObject::Create("Star");
    go->SetActive(false);
    auto* image = go->AddComponent<Image>();
    image->cornerRadius = 8.0f;
    go->AddComponent<IconShape>()->resolution = 40;
    go->SetActive(true);
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture->width(), 40);
    EXPECT_EQ(image->sprite->rect, Vec4(0.0f, 0.0f, 40.0f, 40.0f));
    EXPECT_EQ(image->cornerRadius, 0.0f);

    GameObject::Create("Bare")->AddComponent<IconShape>();
    EXPECT_TRUE(log->ContainsSubstring("IconShape on \"Bare\" has no Image"));
}

}  // namespace
}  // namespace pg::test
