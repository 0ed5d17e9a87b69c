/*
 * Puts a caption band above a shrunken copy of an RGB frame. Caption checks the sizes, loads the
 * font, then lowers the type size until Wrap returns at most two lines that fit. The result is
 * built in a second buffer, first the scaled frame and the band colour, then the glyphs blended on
 * top. The caller's pixels are replaced only by the swap at the end, so a failed call leaves them
 * as they were. Rows run bottom up, which puts the band at the highest row numbers.
 */
#include "tools/StoreShot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/Font.h"
#include "platform/ui/Utf8.h"

namespace pg {

namespace {

constexpr uint8_t kBand[3] = {255, 196, 48};  // the buttons' warm yellow
constexpr uint8_t kInk[3] = {40, 28, 20};

// The width holds only for the pixel size it was measured at; the drawing step centres the line by
// it.
struct Line {
    std::vector<uint32_t> cps;
    float width = 0;
};

// Adds up the advances, plus kerning between neighbours but not after the last one. A code point
// without a glyph adds no advance.
float Measure(Font& font, const std::vector<uint32_t>& cps, int px) {
    float w = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const Font::Glyph* g = font.GetGlyph(cps[i], px);
        if (g) w += g->advance;
        if (i + 1 < cps.size()) w += font.Kerning(cps[i], cps[i + 1], px);
    }
    return w;
}

// Greedy word wrap; false when a line is still too wide or more than two are needed.
bool Wrap(Font& font, const std::vector<uint32_t>& cps, int px, float maxWidth,
          std::vector<Line>& lines) {
    lines.clear();
    // A space opens a new word only after a non-empty one, so leading and repeated spaces
    // collapse. A trailing space leaves one empty word, dropped after the loop.
    std::vector<std::vector<uint32_t>> words(1);
    for (uint32_t c : cps) {
        if (c == ' ') {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back().push_back(c);
        }
    }
    if (words.back().empty()) words.pop_back();
    Line line;
    for (const auto& word : words) {
        std::vector<uint32_t> tried = line.cps;
        if (!tried.empty()) tried.push_back(' ');
        tried.insert(tried.end(), word.begin(), word.end());
        float w = Measure(font, tried, px);
        // The first word of a line is taken even when it is too wide, so an empty line is never
        // pushed; the width check at the end rejects it.
        if (w <= maxWidth || line.cps.empty()) {
            line = {tried, w};
            continue;
        }
        lines.push_back(line);
        line = {word, Measure(font, word, px)};
    }
    if (!line.cps.empty()) lines.push_back(line);
    // Empty or all-space text gives no lines and fails here too.
    if (lines.empty() || lines.size() > 2) return false;
    return std::all_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return l.width <= maxWidth; });
}

// Takes a pixel index, not a byte offset.
void Fill(std::vector<uint8_t>& rgb, size_t pixel, const uint8_t (&c)[3]) {
    std::copy(c, c + 3, rgb.begin() + static_cast<std::ptrdiff_t>(pixel * 3));
}

}  // namespace

// Rounds to the nearest row: a height of 1000 gives a band of 140 and leaves 860 rows for the
// frame.
int StoreShot::BandHeight(int height) {
    return static_cast<int>(std::lround(height * kBandShare));
}

bool StoreShot::Caption(std::vector<uint8_t>& rgb, int width, int height, const std::string& text,
                        const std::string& fontPath, std::string& error) {
    const int band = BandHeight(height);
    if (width < 8 || band < 8 || rgb.size() != static_cast<size_t>(width) * height * 3) {
        error = "the picture is too small for a caption";
        return false;
    }
    std::shared_ptr<Font> font = Font::Load(fontPath);
    if (!font) {
        error = "no font for the caption at " + fontPath;
        return false;
    }
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    // The largest size (down to a third of the first) that fits on two lines.
    const float maxWidth = width * 0.9f;
    // A band of 140 starts at 56 px, and the last size tried is 17.
    int px = std::max(8, band * 2 / 5);
    std::vector<Line> lines;
    // Wrap must run first, as it refills the lines the height test counts. In a band of 140 the
    // text may take 126 px: two lines at 56 px need 140 and fail, at 50 px they need 125 and pass.
    while (!Wrap(*font, cps, px, maxWidth, lines) || px * 1.25f * lines.size() > band * 0.9f) {
        if (--px < std::max(8, band / 8)) {
            error = "the caption \"" + text + "\" does not fit two lines";
            return false;
        }
    }

    std::vector<uint8_t> out(rgb.size());
    // The frame, shrunk to the height under the band (a box filter, as wide as one step).
    const int frameH = height - band;
    // One scale serves both axes, keeping the proportions. For 500 by 1000 it is 0.86, so the
    // frame is 430 wide with 35 px of band colour on the left.
    const float scale = static_cast<float>(frameH) / static_cast<float>(height);
    const int frameW = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int left = (width - frameW) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            // Rows run bottom up: the frame fills rows 0..frameH-1.
            if (y >= frameH || x < left || x >= left + frameW) {
                Fill(out, at, kBand);
                continue;
            }
            // Maps the target pixel back to the span of source it covers, about 1.16 px at a scale
            // of 0.86. Source pixels touched only in part count in full in the average.
            const float x0 = (x - left) / scale, x1 = (x - left + 1) / scale;
            const float y0 = y / scale, y1 = (y + 1) / scale;
            int sum[3] = {0, 0, 0}, n = 0;
            for (int sy = static_cast<int>(y0);
                 sy < std::min(height, static_cast<int>(std::ceil(y1))); ++sy)
                for (int sx = static_cast<int>(x0);
                     sx < std::min(width, static_cast<int>(std::ceil(x1))); ++sx) {
                    const size_t from = (static_cast<size_t>(sy) * width + sx) * 3;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += rgb[from + c];
                    ++n;
                }
            for (int c = 0; c < 3; ++c)
                out[at * 3 + c] = static_cast<uint8_t>(n ? sum[c] / n : kBand[c]);
        }
    }

    // The caption's lines, centred in the band; glyph rows in the atlas run bottom up too.
    const Font::Metrics m = font->GetMetrics(px);
    const float lineH = px * 1.25f;
    // The spare height is split evenly above and below the text: 125 px of lines in a band of 140
    // start 7.5 px under the top edge.
    const float blockTop = height - (band - lineH * lines.size()) / 2.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Going down the picture lowers y, so later lines subtract more. The descender is taken as
        // negative, below the baseline.
        const float baseline =
            blockTop - lineH * i - (lineH - (m.ascender - m.descender)) / 2.0f - m.ascender;
        float pen = (width - lines[i].width) / 2.0f;
        const auto& cp = lines[i].cps;
        for (size_t k = 0; k < cp.size(); ++k) {
            const Font::Glyph* g = font->GetGlyph(cp[k], px);
            if (!g) continue;
            const Texture* atlas = font->atlas();
            const int gx = static_cast<int>(std::lround(pen)) + g->bearingX;
            // The bearing reaches up to the glyph's top, so taking off its height gives the bottom
            // row, where the atlas copy starts.
            const int gy = static_cast<int>(std::lround(baseline)) + g->bearingY - g->height;
            for (int row = 0; row < g->height; ++row)
                for (int col = 0; col < g->width; ++col) {
                    const int x = gx + col, y = gy + row;
                    // Keeps glyph pixels inside the band, off the frame below and within the
                    // buffer.
                    if (x < 0 || x >= width || y < frameH || y >= height) continue;
                    // One byte of coverage per pixel: 0 keeps the band colour, 255 gives full ink,
                    // and 128 turns the band's red of 255 into 147.
                    const uint8_t a =
                        atlas->pixels()[static_cast<size_t>(g->atlasY + row) * atlas->width() +
                                        g->atlasX + col];
                    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
                    for (int c = 0; c < 3; ++c)
                        out[at + c] =
                            static_cast<uint8_t>((kInk[c] * a + out[at + c] * (255 - a)) / 255);
                }
            pen += g->advance;
            if (k + 1 < cp.size()) pen += font->Kerning(cp[k], cp[k + 1], px);
        }
    }
    rgb.swap(out);
    return true;
}

}  // namespace pg
