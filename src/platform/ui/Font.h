#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace pg {

// A font file read by FreeType, with its glyphs rasterised on demand into one Alpha8 atlas
// shared by every pixel size. The atlas grows (height first, then width, up to 4096) by
// copying into a larger texture; glyph positions stay valid, and replaced atlases are kept
// until the font goes so that draw lists built earlier in the frame never dangle.
class Font {
public:
    struct Glyph {
        uint32_t glyphIndex = 0;  // 0 is the font's missing-glyph box
        int width = 0, height = 0;
        int bearingX = 0, bearingY = 0;  // pen to the bitmap's left edge and top edge
        float advance = 0;
        int atlasX = 0, atlasY = 0;  // bottom-left of the bitmap in the atlas
    };
    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads a font file (OpenType, TrueType or a collection with faceIndex); null with a log
    // line naming the file when it cannot be read. Loaded fonts are shared by path.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // The game's bundled font, or a path under the engine's assets root.
    static constexpr const char* kDefaultPath = "fonts/NotoSansSC-Subset.otf";
    static std::shared_ptr<Font> FromAssets(const std::string& assetPath = kDefaultPath);

    bool HasGlyph(uint32_t codepoint) const;
    // Rasterises on first use; null only when the atlas is full.
    const Glyph* GetGlyph(uint32_t codepoint, int pixelSize);
    Metrics GetMetrics(int pixelSize);
    float Kerning(uint32_t left, uint32_t right, int pixelSize);
    const Texture* atlas() const { return atlas_.get(); }
    const std::string& path() const { return path_; }

    static constexpr int kMaxAtlasSize = 4096;

private:
    struct Face;
    Font() = default;
    void SetSize(int pixelSize);
    bool Reserve(int w, int h, int& x, int& y);
    void Grow();

    std::unique_ptr<Face> face_;
    std::string path_;
    int currentSize_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::map<int, Metrics> metrics_;
    std::unique_ptr<Texture> atlas_;
    std::vector<std::unique_ptr<Texture>> retired_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool fullLogged_ = false;

    static std::map<std::string, std::weak_ptr<Font>> cache_;
};

}  // namespace pg
