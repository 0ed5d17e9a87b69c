/*
 * Builds UI geometry as shared vertex and index arrays, plus commands that each cover a run of
 * indices with one texture. The Add methods and Append write vertices and indices first and then
 * call Batch, which extends the last command or opens a new one. Textures are held as raw pointers
 * and must outlive the list.
 */
#include "platform/render/UiDrawList.h"

namespace pg {

// Expects the count new indices to be in place already, as the start is found by counting back
// from the end. Only the last command may grow, which keeps the drawing order. Two quads with one
// texture make a single command of 12; a third with another texture starts at 12.
void UiDrawList::Batch(const Texture* texture, bool alphaOnly, uint32_t count) {
    if (!commands.empty() && commands.back().texture == texture &&
        commands.back().alphaOnlyTexture == alphaOnly) {
        commands.back().indexCount += count;
        return;
    }
    commands.push_back({texture, alphaOnly, static_cast<uint32_t>(indices.size()) - count, count});
}

void UiDrawList::AddQuad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color,
                         const Texture* texture, bool alphaOnly) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i)
        vertices.push_back({corners[i], uvs[i], color});
    // Two triangles share the diagonal from corner 0 to corner 2, so the corners must run in order
    // around the quad.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
    Batch(texture, alphaOnly, 6);
}

void UiDrawList::AddRect(const Vec2& min, const Vec2& max, const Color& color,
                         const Texture* texture, const Vec2& uvMin, const Vec2& uvMax,
                         bool alphaOnly) {
    const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const Vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    AddQuad(corners, uvs, color, texture, alphaOnly);
}

void UiDrawList::AddTriangles(const std::vector<UiVertex>& verts, const std::vector<uint32_t>& idx,
                              const Texture* texture, bool alphaOnly) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    for (uint32_t i : idx)
        indices.push_back(base + i);
    Batch(texture, alphaOnly, static_cast<uint32_t>(idx.size()));
}

void UiDrawList::Append(const UiDrawList& other) {
    // The other list's indices count from its own first vertex, so each is shifted: with 8
    // vertices here, its index 2 becomes 10. The other list must not be this one, as it is read
    // while these arrays grow.
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (const UiDrawCommand& cmd : other.commands) {
        indices.reserve(indices.size() + cmd.indexCount);
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i)
            indices.push_back(base + other.indices[i]);
        Batch(cmd.texture, cmd.alphaOnlyTexture, cmd.indexCount);
    }
}

}  // namespace pg
