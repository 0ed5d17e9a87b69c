/*
 * Turns a label's string into glyph quads and adds them to the draw list. Populate asks GetLayout
 * for the placed glyphs; GetLayout loads the font, chooses a size and has LayOut split the text
 * into words, break lines and position each glyph in local units. The result stays in layout_
 * until its key changes, while drawn_ separately records what the kept triangles were built from.
 * Both keys hold the font's atlas pointer, because uvs are only right for the atlas they were
 * divided by.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8.h"

namespace pg {

// One translator serves every label; while it is null, shownText() returns the stored text
// unchanged.
Text::Translator Text::translator_ = nullptr;

void Text::Reflect(Reflector<Text>& r) {
    r.Base<Graphic>();
    r.Field("text", &Text::text);
    r.Field("font", &Text::font);
    r.Field("fontSize", &Text::fontSize);
    r.Field("lineSpacing", &Text::lineSpacing);
    r.Field("alignment", &Text::alignment);
    r.Field("horizontalOverflow", &Text::horizontalOverflow);
    r.Field("verticalOverflow", &Text::verticalOverflow);
    r.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    r.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    r.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

namespace {

// CJK text has no spaces: a line may break before or after any of these characters.
bool BreaksAnywhere(uint32_t cp) {
    // Hangul syllables (from 0xAC00) count too, so a Korean line may break inside a spaced word.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

}  // namespace

std::shared_ptr<Font> Text::fontAsset() {
    // The path is remembered even when loading fails, so a missing font is tried and logged once,
    // not on each layout, until `font` changes.
    if (loadedFont_ != font) {
        loadedFont_ = font;
        font_ = Font::FromAssets(font);
        fontFailed_ = !font_;
        if (fontFailed_) Log::Error("text on " + name() + ": font \"" + font + "\" not loaded");
    }
    return font_;
}

// Breaks lines in whole-pixel glyph metrics and writes positions in local units. Returns whether
// the text fits the rectangle without splitting a word, which is what best fit searches on. font_
// must already be loaded.
bool Text::LayOut(int size, float pixelsPerUnit, const Rect& r, Layout& out) {
    Font& f = *font_;
    out = Layout{};
    out.fontSize = size;
    // Size 15 at scale 1.5 gives 22.5, rounded to 23 pixels. k is then 15/23, taken from the
    // rounded size, so the text keeps its intended local size.
    out.pixelSize = std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    const int px = out.pixelSize;
    const float k = static_cast<float>(size) / static_cast<float>(px);  // local units per pixel
    const Font::Metrics m = f.GetMetrics(px);
    const float lineStep = m.lineHeight * lineSpacing;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // The small slack keeps float rounding from wrapping a line that fits exactly.
    const float maxWidth = r.width / k + 0.01f;

    // Words are runs without spaces; each CJK character is a word of its own.
    std::vector<uint32_t> cps = DecodeUtf8(shownText());
    struct Word {
        size_t begin, end;
        bool space, newline;
    };
    std::vector<Word> words;
    // "ab cd" becomes "ab", " " and "cd". A newline is also an entry of its own and never reaches
    // a line's character list.
    for (size_t i = 0; i < cps.size();) {
        uint32_t c = cps[i];
        if (c == '\n' || c == ' ' || BreaksAnywhere(c)) {
            words.push_back({i, i + 1, c == ' ', c == '\n'});
            ++i;
            continue;
        }
        size_t j = i;
        while (j < cps.size() && cps[j] != '\n' && cps[j] != ' ' && !BreaksAnywhere(cps[j]))
            ++j;
        words.push_back({i, j, false, false});
        i = j;
    }
    // Includes the kerning against the previous character in the string; a character without a
    // glyph adds no advance of its own.
    auto advance = [&](size_t i) {
        const Font::Glyph* g = f.GetGlyph(cps[i], px);
        float a = g ? g->advance : 0.0f;
        if (i > 0) a += f.Kerning(cps[i - 1], cps[i], px);
        return a;
    };

    // Lines as lists of character indices; widths exclude trailing spaces.
    std::vector<std::vector<size_t>> lines(1);
    std::vector<float> widths(1, 0.0f);
    bool fits = true;
    float pen = 0.0f;
    auto newLine = [&] {
        lines.emplace_back();
        widths.push_back(0.0f);
        pen = 0.0f;
    };
    for (const Word& w : words) {
        if (w.newline) {
            newLine();
            continue;
        }
        // When wrapping, spaces that would open any line but the first are dropped, so a wrapped
        // line starts flush with its edge.
        if (w.space && lines.back().empty() && lines.size() > 1 && wrap) continue;
        float ww = 0.0f;
        for (size_t i = w.begin; i < w.end; ++i)
            ww += advance(i);
        // A word that doesn't fit moves down whole: with maxWidth 100, pen 80 and a word of 30,
        // 110 is too wide. Spaces never cause a wrap; they may hang past the edge, since widths
        // leave them out.
        if (wrap && !w.space && !lines.back().empty() && pen + ww > maxWidth) newLine();
        for (size_t i = w.begin; i < w.end; ++i) {
            float a = advance(i);
            if (wrap && !w.space && !lines.back().empty() && pen + a > maxWidth) {
                newLine();  // a word longer than the line breaks where it must
                fits = false;
            }
            lines.back().push_back(i);
            pen += a;
            // An inner space is counted once the next word updates the width; a trailing one never
            // is, so it can't shift centred or right-aligned text.
            if (!w.space) widths.back() = pen;
        }
    }
    // Needed for Overflow mode, where nothing wraps but best fit must still shrink a line that is
    // too wide.
    for (float w : widths) {
        if (w > maxWidth) fits = false;
    }
    // The descender is negative, below the baseline. With ascender 30, descender -10 and line step
    // 48, three lines take 40 + 96 = 136 pixels.
    float blockHeight =
        (m.ascender - m.descender) + lineStep * static_cast<float>(lines.size() - 1);
    if (blockHeight * k > r.height + 0.5f) fits = false;

    Vec2 frac = AnchorFraction(alignment);
    // y grows upwards, and the anchor decides how much spare height goes above the block. In a
    // rectangle 100 high, a middle-aligned block of 40 starts 30 below the top edge.
    float top = r.y + r.height - (r.height - blockHeight * k) * (1.0f - frac.y);
    // These run parallel to out.glyphs, one entry per placed glyph, and hold atlas pixels until
    // the final atlas size is known.
    std::vector<Vec2> atlasPos;
    std::vector<Vec2> atlasSize;
    for (size_t li = 0; li < lines.size(); ++li) {
        float baseline = top - (m.ascender + lineStep * static_cast<float>(li)) * k;
        bool truncate = verticalOverflow == VerticalWrapMode::Truncate;
        // A line is dropped once its descent passes the bottom edge by more than half a unit. The
        // first line is always kept, so a low rectangle still shows something.
        if (truncate && li > 0 && baseline + m.descender * k < r.y - 0.5f) break;
        float x = r.x + (r.width - widths[li] * k) * frac.x;
        out.lineCount = static_cast<int>(li) + 1;
        for (size_t i : lines[li]) {
            float a = advance(i);
            const Font::Glyph* g = f.GetGlyph(cps[i], px);
            if (!g) continue;
            PlacedGlyph pg;
            pg.codepoint = cps[i];
            pg.glyphIndex = g->glyphIndex;
            pg.line = static_cast<int>(li);
            // Subtracting the glyph's own advance leaves the kerning alone; a line's first
            // character has no neighbour to kern against.
            if (i > 0 && lines[li].front() != i) x += (a - g->advance) * k;  // kerning
            if (g->width > 0) {
                pg.quad = {x + g->bearingX * k, baseline + (g->bearingY - g->height) * k,
                           g->width * k, g->height * k};
                atlasPos.emplace_back(g->atlasX, g->atlasY);
                atlasSize.emplace_back(g->width, g->height);
            } else {
                // A negative position marks a glyph without ink, such as a space, and the uv pass
                // skips it.
                atlasPos.emplace_back(-1.0f);
                atlasSize.emplace_back(0.0f);
            }
            out.glyphs.push_back(pg);
            x += g->advance * k;
        }
        out.size.x = std::max(out.size.x, widths[li] * k);
    }
    // Height covers the whole block, including lines that truncation dropped; width covers only
    // the placed ones.
    out.size.y = blockHeight * k;
    // The atlas may have grown while glyphs were added: uvs use its final size.
    Vec2 atlas(static_cast<float>(f.atlas()->width()), static_cast<float>(f.atlas()->height()));
    for (size_t i = 0; i < out.glyphs.size(); ++i) {
        if (atlasPos[i].x < 0) continue;
        out.glyphs[i].uvMin = atlasPos[i] / atlas;
        out.glyphs[i].uvMax = (atlasPos[i] + atlasSize[i]) / atlas;
    }
    return fits;
}

// The returned reference is to layout_, which a later call may overwrite.
const Text::Layout& Text::GetLayout(float pixelsPerUnit) {
    if (pixelsPerUnit <= 0.0f) {
        Canvas* canvas = GetComponentInParent<Canvas>();
        pixelsPerUnit = canvas ? canvas->scaleFactor() : 1.0f;
    }
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    // Must come before the key is built: the key and LayOut both dereference font_.
    if (!fontAsset()) {
        layout_ = Layout{};
        return layout_;
    }
    // Uses the translated text, so a changed translation misses the cache even when `text` is the
    // same.
    LayoutKey key{
        std::string(shownText()), font,        fontSize,      resizeTextMinSize, resizeTextMaxSize,
        resizeTextForBestFit,     lineSpacing, pixelsPerUnit, alignment,         horizontalOverflow,
        verticalOverflow,         r,           font_->atlas()};
    if (layoutValid_ && key == key_) return layout_;

    if (resizeTextForBestFit) {
        // The largest size that fits, searched by halving; the smallest when none does.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
        // Rounding mid up guarantees progress: with lo 10 and hi 11, rounding down would give 10
        // again and loop forever. From 10 to 40 the first trial is 25; if it fits, the next is 33.
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            Layout trial;
            if (LayOut(mid, pixelsPerUnit, r, trial)) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        // Laid out afresh, because the last trial may have been a size that failed, and lo itself
        // may never have been tried.
        LayOut(lo, pixelsPerUnit, r, layout_);
    } else {
        LayOut(std::max(1, fontSize), pixelsPerUnit, r, layout_);
    }
    // Laying out may have grown the atlas; key on the atlas the uvs were made for.
    key.atlas = font_->atlas();
    key_ = key;
    layoutValid_ = true;
    return layout_;
}

// Compares and records in one step, so a change is reported once and the next call returns false
// unless something changed again.
bool Text::ContentChanged() {
    // The rectangle and scale are the base key's; the atlas moves when another label grows it.
    const void* atlas = font_ ? font_->atlas() : nullptr;
    const LayoutKey& k = drawn_;
    const std::string_view shown = shownText();
    if (drawnValid_ && k.text == shown && k.font == font && k.fontSize == fontSize &&
        k.minSize == resizeTextMinSize && k.maxSize == resizeTextMaxSize &&
        k.bestFit == resizeTextForBestFit && k.lineSpacing == lineSpacing &&
        k.alignment == alignment && k.hwrap == horizontalOverflow && k.vwrap == verticalOverflow &&
        k.atlas == atlas)
        return false;
    drawn_.text = shown;
    drawn_.font = font;
    drawn_.fontSize = fontSize;
    drawn_.minSize = resizeTextMinSize;
    drawn_.maxSize = resizeTextMaxSize;
    drawn_.bestFit = resizeTextForBestFit;
    drawn_.lineSpacing = lineSpacing;
    drawn_.alignment = alignment;
    drawn_.hwrap = horizontalOverflow;
    drawn_.vwrap = verticalOverflow;
    drawn_.atlas = atlas;
    drawnValid_ = true;
    return true;
}

void Text::Populate(UiDrawList& list, const UiBuildContext& ctx) {
    if (shownText().empty()) return;
    Color c = drawColor();
    if (c.a <= 0.0f) return;
    // Loads the font as a side effect, so font_ can only be tested afterwards.
    const Layout& layout = GetLayout(ctx.scaleFactor);
    if (!font_) return;
    const Mat4& m = transform()->localToWorldMatrix();
    // Unrotated text lands each glyph on whole pixels, which keeps small sizes sharp.
    bool snap = std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
    const Texture* atlas = font_->atlas();
    for (const PlacedGlyph& g : layout.glyphs) {
        if (g.quad.width <= 0) continue;
        Vec2 local[4] = {g.quad.min(),
                         {g.quad.x + g.quad.width, g.quad.y},
                         g.quad.max(),
                         {g.quad.x, g.quad.y + g.quad.height}};
        Vec2 world[4];
        for (int i = 0; i < 4; ++i)
            world[i] = Vec2(m * Vec4(local[i], 0.0f, 1.0f));
        if (snap) {
            // The whole quad moves by its first corner's rounding, which keeps its size: a corner
            // at (10.3, 20.6) shifts all four by (-0.3, 0.4).
            Vec2 offset = glm::round(world[0]) - world[0];
            for (Vec2& w : world)
                w += offset;
        }
        // Corners must follow the same order as `local`, or the glyph would come out twisted.
        const Vec2 uvs[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
        list.AddQuad(world, uvs, c, atlas, true);
    }
}

}  // namespace pg
