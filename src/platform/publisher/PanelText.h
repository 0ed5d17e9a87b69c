#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Rect.h"

namespace pg {

class Font;

// Short labels for the advert panels, straight from a font's glyph atlas into a draw list:
// the panels live outside any canvas, so the Text component (which needs a scene object and
// a canvas scale) does not fit. Sizes are screen pixels; glyphs land on whole pixels.
class PanelText {
public:
    enum class Align { Left, Centre, Right };

    // A null font draws nothing and measures zero, so the panels still work without text.
    explicit PanelText(std::shared_ptr<Font> font) : font_(std::move(font)) {}

    // The game's string table, set by the game: this layer cannot include it, and the panels
    // must speak the language the rest of the screen does. Unset, texts show as written.
    using Translator = std::string_view (*)(std::string_view);
    static void SetTranslator(Translator translator) { translator_ = translator; }
    // english as shown; "{}" in it is replaced by number when one is given.
    static std::string Shown(std::string_view english);
    static std::string Shown(std::string_view english, long long number);

    bool valid() const { return font_ != nullptr; }
    const Font* font() const { return font_.get(); }

    float Width(const std::string& text, int pixelSize);
    // Height of a capital letter: what looks centred in a button is the caps, not the
    // ascender-to-descender box.
    float CapHeight(int pixelSize);
    float LineHeight(int pixelSize);
    // Lines broken at spaces so that each fits maxWidth where a single word allows.
    std::vector<std::string> Wrap(const std::string& text, int pixelSize, float maxWidth);
    // The largest size up to pixelSize (not below minSize) at which one line fits maxWidth.
    int FitSize(const std::string& text, int pixelSize, int minSize, float maxWidth);

    // One line centred vertically on the caps in box, aligned horizontally in it.
    void Line(UiDrawList& list, const std::string& text, const Rect& box, int pixelSize,
              Align align, const Color& color);
    // Wrapped lines from the top of box down, as many as fit; returns the height used.
    float Paragraph(UiDrawList& list, const std::string& text, const Rect& box, int pixelSize,
                    Align align, const Color& color, float lineSpacing = 1.15f);

private:
    // Pen from the left edge at the given baseline.
    void Run(UiDrawList& list, const std::vector<uint32_t>& cps, float x, float baseline,
             int pixelSize, const Color& color);
    float Width(const std::vector<uint32_t>& cps, int pixelSize);

    static Translator translator_;
    std::shared_ptr<Font> font_;
};

}  // namespace pg
