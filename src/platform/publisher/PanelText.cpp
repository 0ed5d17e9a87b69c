/*
 * Turns UTF-8 strings into textured quads from a font's glyph atlas, in a space where y grows
 * upwards. Line and Paragraph measure the decoded text, work out where the pen starts and hand
 * over to Run, which adds the quads to the draw list. Run uses the font without checking it, so
 * both callers return early when there is none.
 */
#include "platform/publisher/PanelText.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/Utf8.h"

namespace pg {

// This has to add up the same advances and kerning as Run, or right-aligned and centred text would
// drift from its box. In both, a missing glyph has no advance but still takes part in kerning.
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

float PanelText::CapHeight(int px) {
    if (!font_) return 0.0f;
    const Font::Glyph* g = font_->GetGlyph('H', px);
    // Without a usable 'H' the ascender stands in, so centring still has a height to work with.
    return g && g->height > 0 ? static_cast<float>(g->height) : font_->GetMetrics(px).ascender;
}

float PanelText::LineHeight(int px) {
    return font_ ? font_->GetMetrics(px).lineHeight : 0.0f;
}

std::vector<std::string> PanelText::Wrap(const std::string& text, int px, float maxWidth) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flushWord = [&] {
        // An empty word is skipped, which makes a run of spaces count as one.
        if (word.empty()) return;
        std::string joined = line.empty() ? word : line + " " + word;
        // The first word on a line is taken whatever its width, so a word wider than maxWidth gets
        // its own line and overflows instead of being split.
        if (!line.empty() && Width(joined, px) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            flushWord();
            if (c == '\n') {
                // Pushed even when empty: "a\n\nb" gives "a", "" and "b", while a newline at the
                // very end adds no extra line.
                lines.push_back(line);
                line.clear();
            }
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int PanelText::FitSize(const std::string& text, int px, int minSize, float maxWidth) {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    // The search stops at minSize whether or not the text fits by then. A px that starts below
    // minSize comes back unchanged, but no lower than 1.
    while (px > minSize && Width(cps, px) > maxWidth)
        --px;
    return std::max(px, 1);
}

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
    // The baseline is rounded once for the whole run, while x keeps its fraction and is rounded
    // per glyph, so rounding errors do not build up along the line.
    baseline = std::round(baseline);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (i > 0) x += font_->Kerning(cps[i - 1], cps[i], px);
        const Font::Glyph* g = glyphs[i];
        if (!g) continue;
        if (g->width > 0 && g->height > 0) {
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
    // With a box 40 high and capitals 14 high the baseline sits 13 above the bottom edge.
    float baseline = box.y + (box.height - CapHeight(px)) * 0.5f;
    Run(list, cps, x, baseline, px, color);
}

float PanelText::Paragraph(UiDrawList& list, const std::string& text, const Rect& box, int px,
                           Align align, const Color& color, float lineSpacing) {
    if (!font_ || text.empty()) return 0.0f;
    const Font::Metrics m = font_->GetMetrics(px);
    // A whole-pixel step keeps the line gaps equal: a line height of 20 at 1.15 gives 23.
    const float step = std::round(m.lineHeight * lineSpacing);
    float top = box.y + box.height;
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
        // Measured down to the descender of the last line drawn, without the step after it; it
        // stays 0 when no line fits.
        used = top - (baseline + m.descender);
        baseline -= step;
    }
    return used;
}

}  // namespace pg
