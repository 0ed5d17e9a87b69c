/*
 * Loads fonts through FreeType and turns characters into bitmaps packed in a texture atlas. Load
 * shares live fonts through cache_, and GetGlyph rasterises a glyph on its first request, asks
 * Reserve for space and copies the pixels in. Reserve calls Grow when the atlas is too small. The
 * FreeType face holds one current size for all callers, so code that reads sized data has to call
 * SetSize first.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace pg {

// Weak pointers, so a font lives only as long as its users and is loaded afresh once they have all
// let go.
std::map<std::string, std::weak_ptr<Font>> Font::cache_;

namespace {
// One FreeType library for the process; faces keep it alive through shared ownership.
std::shared_ptr<FT_LibraryRec_> Library() {
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto lib = shared.lock()) return lib;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) return nullptr;
    std::shared_ptr<FT_LibraryRec_> lib(raw, [](FT_Library l) { FT_Done_FreeType(l); });
    shared = lib;
    return lib;
}
}  // namespace

// The destructor body runs before library is released, so the face is closed while its FreeType
// library still exists.
struct Font::Face {
    std::shared_ptr<FT_LibraryRec_> library;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because destroying face_ needs the complete Face type, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    std::string key = path + "#" + std::to_string(faceIndex);
    if (auto cached = cache_[key].lock()) return cached;
    auto lib = Library();
    if (!lib) {
        Log::Error("font " + path + ": FreeType did not start");
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->library = lib;
    if (FT_Error err = FT_New_Face(lib.get(), path.c_str(), faceIndex, &face->face); err != 0) {
        // Keeps ~Face from closing a face that was never opened.
        face->face = nullptr;
        Log::Error("font " + path + ": cannot be read (FreeType error " + std::to_string(err) +
                   ")");
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Font> font(new Font());
    font->face_ = std::move(face);
    font->path_ = path;
    font->atlas_ = std::make_unique<Texture>(512, 512, TextureFormat::Alpha8);
    font->atlas_->name = "glyph atlas " + path;
    cache_[key] = font;
    return font;
}

std::shared_ptr<Font> Font::FromAssets(const std::string& assetPath) {
    std::string root = Engine::instance ? Engine::instance->assetsRoot() : std::string("assets");
    return Load(root + "/" + assetPath);
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return FT_Get_Char_Index(face_->face, codepoint) != 0;
}

void Font::SetSize(int pixelSize) {
    if (currentSize_ == pixelSize) return;
    FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
    auto it = metrics_.find(pixelSize);
    if (it != metrics_.end()) return it->second;
    SetSize(pixelSize);
    const FT_Size_Metrics& m = face_->face->size->metrics;
    // FreeType gives these in 1/64 pixel units: an ascender of 1216 is 19 pixels.
    Metrics out{m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
    metrics_[pixelSize] = out;
    return out;
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) {
    FT_Face f = face_->face;
    if (!FT_HAS_KERNING(f)) return 0.0f;
    SetSize(pixelSize);
    FT_Vector k{};
    FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT,
                   &k);
    return k.x / 64.0f;
}

bool Font::Reserve(int w, int h, int& x, int& y) {
    // Shelf packing with a pixel of clear border, so linear filtering never bleeds.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Starts a new shelf above the tallest glyph of the current one: in a 512-wide atlas at
        // shelfX_ 500, a 20-wide glyph would need 521.
        if (shelfX_ + w + 1 > atlas_->width()) {
            shelfY_ += shelfHeight_ + 1;
            shelfX_ = 1;
            shelfHeight_ = 0;
        }
        if (w + 2 <= atlas_->width() && shelfY_ + h + 1 <= atlas_->height()) {
            x = shelfX_;
            y = shelfY_;
            shelfX_ += w + 1;
            shelfHeight_ = std::max(shelfHeight_, h);
            return true;
        }
        // Going from 512 by 512 to the limit takes six doublings, three for each side, so eight
        // attempts are enough to reach it.
        if (atlas_->width() >= kMaxAtlasSize && atlas_->height() >= kMaxAtlasSize) return false;
        Grow();
    }
    return false;
}

void Font::Grow() {
    int w = atlas_->width(), h = atlas_->height();
    int nw = w, nh = h;
    if (h < kMaxAtlasSize) {
        nh = h * 2;
    } else {
        nw = w * 2;
    }
    auto bigger = std::make_unique<Texture>(nw, nh, TextureFormat::Alpha8);
    bigger->name = atlas_->name;
    bigger->filterLinear = atlas_->filterLinear;
    // Copied row by row because a wider texture has a different row length. Each pixel keeps its
    // coordinates, so stored atlasX and atlasY still hold. Apply is left to GetGlyph, which calls
    // it after adding the new glyph.
    for (int row = 0; row < h; ++row) {
        std::memcpy(&bigger->pixels()[static_cast<size_t>(row) * nw],
                    &atlas_->pixels()[static_cast<size_t>(row) * w], static_cast<size_t>(w));
    }
    retired_.push_back(std::move(atlas_));
    atlas_ = std::move(bigger);
}

const Font::Glyph* Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    // Size in the high 32 bits and codepoint in the low ones, so each size of a character has its
    // own entry.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;

    FT_Face f = face_->face;
    SetSize(pixelSize);
    Glyph g;
    g.glyphIndex = FT_Get_Char_Index(f, codepoint);
    // Light hinting snaps outlines vertically only: crisp at phone sizes, shapes kept.
    if (FT_Load_Glyph(f, g.glyphIndex, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        Log::Warning("font " + path_ + ": glyph " + std::to_string(codepoint) +
                     " cannot be rendered");
        // The blank glyph is stored too, so a failing character is neither retried nor logged
        // again at this size.
        glyphs_[key] = g;
        return &glyphs_[key];
    }
    const FT_Bitmap& bmp = f->glyph->bitmap;
    g.width = static_cast<int>(bmp.width);
    g.height = static_cast<int>(bmp.rows);
    g.bearingX = f->glyph->bitmap_left;
    g.bearingY = f->glyph->bitmap_top;
    g.advance = f->glyph->advance.x / 64.0f;
    // Characters without pixels, such as a space, take no atlas room and keep only their advance.
    if (g.width > 0 && g.height > 0) {
        // Nothing is stored on failure, so the next request for this glyph tries again;
        // fullLogged_ limits the warning to one per font.
        if (!Reserve(g.width, g.height, g.atlasX, g.atlasY)) {
            if (!fullLogged_) Log::Warning("font " + path_ + ": glyph atlas is full");
            fullLogged_ = true;
            return nullptr;
        }
        // FreeType rows run top down, texture rows bottom up.
        auto& px = atlas_->pixels();
        for (int row = 0; row < g.height; ++row) {
            const uint8_t* src = bmp.buffer + static_cast<ptrdiff_t>(row) * bmp.pitch;
            // With atlasY 10 and height 5, source row 0 lands in atlas row 14 and row 4 in row 10.
            size_t dst = static_cast<size_t>(g.atlasY + g.height - 1 - row) * atlas_->width() +
                         static_cast<size_t>(g.atlasX);
            std::memcpy(&px[dst], src, static_cast<size_t>(g.width));
        }
        atlas_->Apply();
    }
    // Pointers to unordered_map elements survive rehashing, so the returned glyph stays valid as
    // the map grows.
    return &(glyphs_[key] = g);
}

}  // namespace pg
