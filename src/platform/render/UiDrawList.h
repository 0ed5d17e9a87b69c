#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace pg {

class Texture;

// What a canvas hands the renderer each frame: textured, coloured triangles in screen pixels
// (origin bottom left), drawn in order after every camera, canvases by sorting order.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct UiDrawCommand {
    const Texture* texture = nullptr;  // null draws plain colour
    bool alphaOnlyTexture = false;     // glyph atlases: the texture gives coverage only
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Appends a quad given by its four corners (counter-clockwise from bottom left).
    void AddQuad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color,
                 const Texture* texture = nullptr, bool alphaOnly = false);
    void AddRect(const Vec2& min, const Vec2& max, const Color& color,
                 const Texture* texture = nullptr, const Vec2& uvMin = {0, 0},
                 const Vec2& uvMax = {1, 1}, bool alphaOnly = false);
    // Appends triangles sharing one texture; indices are relative to the given vertices.
    void AddTriangles(const std::vector<UiVertex>& verts, const std::vector<uint32_t>& idx,
                      const Texture* texture = nullptr, bool alphaOnly = false);

    // Appends another list's triangles, batching exactly as if they had been added here.
    void Append(const UiDrawList& other);

    int sortingOrder = 0;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

private:
    void Batch(const Texture* texture, bool alphaOnly, uint32_t count);
};

}  // namespace pg
