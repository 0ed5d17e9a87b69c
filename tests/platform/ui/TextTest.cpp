/*
 * Checks text from characters to glyph quads: which glyphs are placed, where lines break, how best
 * fit picks a size, and what a bad byte or an absent font gives. The tests set a label's fields
 * first and then call GetLayout, whose result they inspect; some go on to the canvas draw list and
 * the atlas texture it refers to. Layout positions are in pixels, half the canvas units on the
 * fixture's screen.
 */
#include <set>

#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiFixture.h"

namespace pg::test {
namespace {

class TextTest : public UiTest {
protected:
    // The canvas is made on first use and shared by all labels of a test, so canvas_ is null until
    // the first call.
    Text* MakeLabel(const std::string& s, Vec2 size, int fontSize = 60) {
        if (!canvas_) canvas_ = MakeCanvas();
        auto* text = MakeRect("Label", canvas_, {0, 0}, size)->gameObject()->AddComponent<Text>();
        text->text = s;
        text->fontSize = fontSize;
        return text;
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(TextTest, LevelLabelHasARealGlyphForEveryCharacter) {
    Text* label = MakeLabel("关卡 7", {600, 120});
    label->alignment = TextAnchor::MiddleCenter;
    const Text::Layout& layout = label->GetLayout();
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_EQ(layout.pixelSize, 30) << "60 units at the canvas scale of 0.5";
    int inked = 0;
    for (const Text::PlacedGlyph& g : layout.glyphs) {
        EXPECT_NE(g.glyphIndex, 0u) << "missing glyph for U+" << std::hex << g.codepoint;
        if (g.codepoint != ' ') {
            EXPECT_GT(g.quad.width, 0.0f);
            ++inked;
        }
    }
    // Two Chinese characters and the 7. The space is placed as a fourth glyph but draws no quad,
    // which is why the list below holds 3 quads of 6 indices.
    EXPECT_EQ(inked, 3);
    // Centred on one line: ink on both sides of the middle, inside the rectangle.
    EXPECT_LT(layout.glyphs.front().quad.x, 0.0f);
    EXPECT_GT(layout.glyphs.back().quad.max().x, 0.0f);
    EXPECT_LT(layout.glyphs.back().quad.max().x, 300.0f);

    const UiDrawList& list = canvas_->GetComponent<Canvas>()->BuildDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].alphaOnlyTexture);
    const Texture* atlas = list.commands[0].texture;
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->format(), TextureFormat::Alpha8);
    EXPECT_EQ(list.indices.size(), 3u * 6u);
    // The atlas holds ink where the first glyph's uvs point.
    const Text::PlacedGlyph& first = layout.glyphs.front();
    // Scaling the uvs by the atlas size gives the glyph's block of texels; those more than half
    // opaque count as ink.
    int ink = 0;
    for (int y = int(first.uvMin.y * atlas->height()); y < int(first.uvMax.y * atlas->height());
         ++y)
        for (int x = int(first.uvMin.x * atlas->width()); x < int(first.uvMax.x * atlas->width());
             ++x)
            ink += atlas->GetPixel(x, y).a > 0.5f;
    EXPECT_GT(ink, 20);
}

TEST_F(TextTest, BundledFontCoversTheGamesTexts) {
    auto font = Font::FromAssets();
    ASSERT_TRUE(font);
    for (uint32_t cp :
         {U'关', U'卡', U'等', U'级', U'提', U'升', U'…', U'×', U'A', U'z', U'!', U'%'}) {
        EXPECT_TRUE(font->HasGlyph(cp)) << "U+" << std::hex << static_cast<int>(cp);
    }
}

TEST_F(TextTest, WrapsAtSpacesAndBetweenCjkCharactersAndFitsBest) {
    Text* latin = MakeLabel("jeez louise! oh yeah!", {300, 600});
    EXPECT_GE(latin->GetLayout().lineCount, 2);
    // Only "jeez" contains a j or a z, so a single line number in the set means the word was not
    // split.
    std::set<int> lineOfWord;
    for (const auto& g : latin->GetLayout().glyphs) {
        if (g.codepoint == 'j' || g.codepoint == 'z')
            lineOfWord.insert(g.line);  // "jeez" stays whole
    }
    EXPECT_EQ(lineOfWord.size(), 1u);

    Text* cjk = MakeLabel("等级提升等级提升等级提升", {250, 600});
    EXPECT_GE(cjk->GetLayout().lineCount, 2) << "no spaces, still wraps";
    // The box is 250 units wide, 125 pixels at the scale of 0.5, with half a pixel of slack.
    for (const auto& g : cjk->GetLayout().glyphs)
        EXPECT_LE(g.quad.max().x, 125.5f);

    // The starting size of 100 is more than the box's height of 60, so best fit has to shrink the
    // text.
    Text* fit = MakeLabel("fantastic!", {200, 60}, 100);
    fit->resizeTextForBestFit = true;
    fit->resizeTextMinSize = 10;
    fit->resizeTextMaxSize = 100;
    const Text::Layout& l = fit->GetLayout();
    EXPECT_LT(l.fontSize, 100);
    EXPECT_GE(l.fontSize, 10);
    EXPECT_EQ(l.lineCount, 1);
    EXPECT_LE(l.size.x, 200.0f);

    // Broken UTF-8 shows a replacement, never a crash or a lost tail.
    Text* broken = MakeLabel(std::string("a\xff") + "b", {400, 100});
    ASSERT_EQ(broken->GetLayout().glyphs.size(), 3u);
    EXPECT_EQ(broken->GetLayout().glyphs[1].codepoint, 0xFFFDu);
    EXPECT_EQ(broken->GetLayout().glyphs[2].codepoint, static_cast<uint32_t>('b'));
}

TEST_F(TextTest, MissingFontIsLoggedAndDrawsNothing) {
    Text* label = MakeLabel("hi", {200, 100});
    // Set before the first GetLayout, so no layout with the default font comes first.
    label->font = "fonts/none.otf";
    EXPECT_TRUE(label->GetLayout().glyphs.empty());
    EXPECT_TRUE(log->ContainsSubstring("fonts/none.otf"));
    EXPECT_TRUE(canvas_->GetComponent<Canvas>()->BuildDrawList().indices.empty());
}

}  // namespace
}  // namespace pg::test
