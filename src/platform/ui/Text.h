#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"

namespace pg {

class Font;

// A UTF-8 label drawn from a FreeType glyph atlas. Glyphs are rasterised at the size they
// take on screen (font size times the canvas scale), so text stays crisp at any resolution;
// lines wrap at spaces and between CJK characters, and best fit shrinks the size until the
// text fits its rectangle.
class Text : public Graphic {
    PG_COMPONENT(Text)
public:
    static void Reflect(Reflector<Text>& r);

    enum class HorizontalWrapMode { Wrap, Overflow };
    PG_ENUM_NAMES(HorizontalWrapMode, HorizontalWrapMode::Wrap, HorizontalWrapMode::Overflow)
    enum class VerticalWrapMode { Truncate, Overflow };
    PG_ENUM_NAMES(VerticalWrapMode, VerticalWrapMode::Truncate, VerticalWrapMode::Overflow)

    std::string text;
    std::string font = "fonts/NotoSansSC-Subset.otf";  // under the assets root
    int fontSize = 40;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // One placed character: its glyph in the font (0 = missing-glyph box) and, for
    // characters with ink, its quad in local units and its atlas uvs.
    struct PlacedGlyph {
        uint32_t codepoint = 0;
        uint32_t glyphIndex = 0;
        Rect quad;
        Vec2 uvMin{0.0f}, uvMax{0.0f};
        int line = 0;
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        int lineCount = 0;
        int fontSize = 0;   // after best fit
        int pixelSize = 0;  // the size the glyphs were rasterised at
        Vec2 size{0.0f};    // extent of the lines in local units
    };

    // Lays the text out for the current rectangle and canvas scale (cached until an input
    // changes). pixelsPerUnit 0 asks the canvas above.
    const Layout& GetLayout(float pixelsPerUnit = 0.0f);
    // What is drawn: `text` through the game's string table, so stored texts stay English.
    using Translator = std::string_view (*)(std::string_view);
    static void SetTranslator(Translator translator) { translator_ = translator; }
    std::string_view shownText() const { return translator_ ? translator_(text) : text; }
    std::shared_ptr<Font> fontAsset();

    void Populate(UiDrawList& list, const UiBuildContext& ctx) override;

protected:
    bool ContentChanged() override;

private:
    struct LayoutKey {
        std::string text, font;
        int fontSize = 0, minSize = 0, maxSize = 0;
        bool bestFit = false;
        float lineSpacing = 0, pixelsPerUnit = 0;
        TextAnchor alignment{};
        HorizontalWrapMode hwrap{};
        VerticalWrapMode vwrap{};
        Rect rect;
        const void* atlas = nullptr;
        bool operator==(const LayoutKey&) const = default;
    };
    bool LayOut(int size, float pixelsPerUnit, const Rect& r, Layout& out);

    static Translator translator_;
    std::shared_ptr<Font> font_;
    std::string loadedFont_;
    bool fontFailed_ = false;
    LayoutKey key_;
    Layout layout_;
    bool layoutValid_ = false;
    // What the kept triangles were built from, beyond the layout key's rectangle and scale.
    LayoutKey drawn_;
    bool drawnValid_ = false;
};

}  // namespace pg
