/*
 * Turns UTF-8 strings into textured glyph quads in a UiDrawList, measuring and wrapping them with
 * the same font. Line and Paragraph decode the text, take its Width to find the starting x, and
 * hand the code points to Run, which emits the quads. Wrap and FitSize rely on the same Width, so
 * what is measured agrees with what Run draws. Coordinates have y pointing up, so later lines have
 * smaller baselines. The translator is shared by all instances and is applied only by Shown; the
 * measuring and drawing methods take text that is already translated.
 */
#include "platform/publisher/PanelText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/Utf8.h"

namespace pg {

PanelText::Translator PanelText::translator_ = nullptr;

std::string PanelText::Shown(std::string_view english) {
    return std::string(translator_ ? translator_(english) : english);
}

// The pattern is translated before the number goes in, so a translation may place "{}" where its
// grammar needs it. Only the first "{}" is replaced, and without one the number is dropped.
std::string PanelText::Shown(std::string_view english, long long number) {
    std::string out = Shown(english);
    if (size_t at = out.find("{}"); at != std::string::npos)
        out.replace(at, 2, std::to_string(number));
    return out;
}

// Kerning is added between neighbours exactly as Run does it, even around a missing glyph, which
// itself adds no advance. If the two loops drift apart, right-aligned and centred text lands off
// its mark.
float PanelText::Width(const std::vector<uint32_t>& cps, int px) {
    if (!font_) return 0.0f;
    float w = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        const Font::Glyph* g = font_->GetGlyph(cps[i], px);
        if (g) w += g->advance;
        if (i > 0) w += font_->Kerning(cps[i - 1], cps[i], px);
    }
    return w;
}

float PanelText::Width(const std::string& text, int px) {
    return Width(DecodeUtf8(text), px);
}

// Measured on the glyph 'H'; a font without a usable one falls back to the ascender, so centring
// still has a height to work with.
float PanelText::CapHeight(int px) {
    if (!font_) return 0.0f;
    const Font::Glyph* g = font_->GetGlyph('H', px);
    return g && g->height > 0 ? static_cast<float>(g->height) : font_->GetMetrics(px).ascender;
}

float PanelText::LineHeight(int px) {
    return font_ ? font_->GetMetrics(px).lineHeight : 0.0f;
}

namespace {

// Byte length of the UTF-8 sequence a lead byte opens (a stray byte counts as one).
size_t SequenceLength(unsigned char lead) {
    // Leads of 0xF8 and above fail this test and fall to the next line, which returns 1 for them.
    // Continuation bytes (0x80 to 0xBF) reach the last return.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Chinese (and other wide) text has no spaces: a line may break before any of its characters.
bool Wide(std::string_view chunk) {
    // Three-byte sequences from E2 BA 80 (U+2E80) upwards count as wide. A dash such as E2 80 94
    // has a second byte below 0xBA and stays part of its word, as do two-byte and four-byte
    // characters.
    return chunk.size() == 3 && static_cast<unsigned char>(chunk[0]) >= 0xE2 &&
           !(static_cast<unsigned char>(chunk[0]) == 0xE2 &&
             static_cast<unsigned char>(chunk[1]) < 0xBA);
}

// Closing marks stay on the line of the character they follow.
bool Closing(std::string_view chunk) {
    for (std::string_view mark : {"，", "。", "、", "！", "？", "：", "；", "）", "」", "』", "》"})
        if (chunk == mark) return true;
    return false;
}

}  // namespace

// Works in two passes: the text is cut into pieces, then pieces are joined greedily while the line
// still fits. Empty text gives no lines.
std::vector<std::string> PanelText::Wrap(const std::string& text, int px, float maxWidth) {
    // Pieces a line may break between, each with whether a space stood before it.
    struct Piece {
        std::string text;
        bool spaced = false;
        bool newline = false;
    };
    std::vector<Piece> pieces;
    std::string word;
    // space says whether a space came just before the current character; wordSpaced keeps that
    // answer for the word being collected, which is pushed only later.
    bool wordSpaced = false, space = false;
    auto flushWord = [&] {
        if (!word.empty()) pieces.push_back({word, wordSpaced, false});
        word.clear();
    };
    for (size_t i = 0; i < text.size();) {
        // Clamped so that a sequence cut off at the end of the text does not read past it.
        const size_t n =
            std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view chunk(text.data() + i, n);
        i += n;
        if (chunk == " " || chunk == "\n") {
            flushWord();
            if (chunk == "\n") pieces.push_back({"", false, true});
            // Repeated spaces collapse into this one flag, and a newline clears it so the next
            // line gets no leading space.
            space = chunk == " ";
        } else if (Wide(chunk)) {
            flushWord();
            // The word before was flushed just above, so in "OK。" the mark joins the piece "OK"
            // and the two cannot be parted. After a space or a newline the mark becomes a piece of
            // its own.
            if (Closing(chunk) && !pieces.empty() && !pieces.back().newline && !space)
                pieces.back().text += chunk;
            else
                pieces.push_back({std::string(chunk), space, false});
            space = false;
        } else {
            if (word.empty()) wordSpaced = space;
            word += chunk;
            space = false;
        }
    }
    flushWord();
    std::vector<std::string> lines;
    std::string line;
    for (const Piece& piece : pieces) {
        if (piece.newline) {
            // Pushed even when empty, so "a\n\nb" keeps its blank line: "a", "", "b".
            lines.push_back(line);
            line.clear();
            continue;
        }
        std::string joined =
            line.empty() ? piece.text : line + (piece.spaced ? " " : "") + piece.text;
        // A piece wider than maxWidth still gets a line to itself, because an empty line accepts
        // anything. When a line breaks, the joining space is dropped with it.
        if (!line.empty() && Width(joined, px) > maxWidth) {
            lines.push_back(line);
            line = piece.text;
        } else {
            line = std::move(joined);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Decodes once and measures again at each smaller size. At minSize the text may still be too wide,
// and a starting size already at or below minSize is not reduced.
int PanelText::FitSize(const std::string& text, int px, int minSize, float maxWidth) {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    while (px > minSize && Width(cps, px) > maxWidth)
        --px;
    return std::max(px, 1);
}

// Needs a non-null font_; Line and Paragraph check that before calling.
void PanelText::Run(UiDrawList& list, const std::vector<uint32_t>& cps, float x, float baseline,
                    int px, const Color& color) {
    // Every glyph is rasterised before any uv is taken: a glyph may grow the atlas, and the
    // uvs must be made for the atlas the quads will sample.
    std::vector<const Font::Glyph*> glyphs;
    glyphs.reserve(cps.size());
    for (uint32_t cp : cps)
        glyphs.push_back(font_->GetGlyph(cp, px));
    const Texture* atlas = font_->atlas();
    const Vec2 atlasSize(static_cast<float>(atlas->width()), static_cast<float>(atlas->height()));
    // The baseline is rounded once, but x keeps its fraction and only each quad's position is
    // rounded. With advances of 7.4 the quads sit at 0, 7 and 15 instead of drifting by
    // accumulated rounding.
    baseline = std::round(baseline);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (i > 0) x += font_->Kerning(cps[i - 1], cps[i], px);
        const Font::Glyph* g = glyphs[i];
        if (!g) continue;
        // Glyphs without pixels, such as a space, emit no quad but still move the pen.
        if (g->width > 0 && g->height > 0) {
            // bearingY is the glyph's top above the baseline, so with bearingY 10 and height 13
            // the quad starts 3 pixels below it.
            Vec2 min(std::round(x) + static_cast<float>(g->bearingX),
                     baseline + static_cast<float>(g->bearingY - g->height));
            Vec2 max = min + Vec2(static_cast<float>(g->width), static_cast<float>(g->height));
            Vec2 uvMin =
                Vec2(static_cast<float>(g->atlasX), static_cast<float>(g->atlasY)) / atlasSize;
            Vec2 uvMax = uvMin + Vec2(static_cast<float>(g->width), static_cast<float>(g->height)) /
                                     atlasSize;
            list.AddRect(min, max, color, atlas, uvMin, uvMax, true);
        }
        x += g->advance;
    }
}

void PanelText::Line(UiDrawList& list, const std::string& text, const Rect& box, int px,
                     Align align, const Color& color) {
    if (!font_ || text.empty()) return;
    std::vector<uint32_t> cps = DecodeUtf8(text);
    float w = Width(cps, px);
    float x = align == Align::Left    ? box.x
              : align == Align::Right ? box.x + box.width - w
                                      : box.x + (box.width - w) * 0.5f;
    // Equal space is left above and below the capitals: a 40-pixel box and 14-pixel caps put the
    // baseline 13 above the box's bottom.
    float baseline = box.y + (box.height - CapHeight(px)) * 0.5f;
    Run(list, cps, x, baseline, px, color);
}

float PanelText::Paragraph(UiDrawList& list, const std::string& text, const Rect& box, int px,
                           Align align, const Color& color, float lineSpacing) {
    if (!font_ || text.empty()) return 0.0f;
    const Font::Metrics m = font_->GetMetrics(px);
    const float step = std::round(m.lineHeight * lineSpacing);
    float top = box.y + box.height;
    // The first baseline lies one ascender below the top, so the tallest letters touch the box's
    // upper edge.
    float baseline = top - m.ascender;
    float used = 0.0f;
    for (const std::string& line : Wrap(text, px, box.width)) {
        // A line whose descenders would leave the box is left out rather than cut.
        if (baseline + m.descender < box.y - 0.5f) break;
        std::vector<uint32_t> cps = DecodeUtf8(line);
        float w = Width(cps, px);
        float x = align == Align::Left    ? box.x
                  : align == Align::Right ? box.x + box.width - w
                                          : box.x + (box.width - w) * 0.5f;
        Run(list, cps, x, baseline, px, color);
        // Measured from the top to the descender line of the last line drawn. With ascender 16,
        // descender -4 and step 20, one line uses 20 and two use 40; if no line fits, the result
        // stays 0.
        used = top - (baseline + m.descender);
        baseline -= step;
    }
    return used;
}

}  // namespace pg
