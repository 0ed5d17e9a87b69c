/*
 * Builds the primitive meshes in code and caches one of each kind for Builtin. Each generator
 * pushes vertices with outward normals, joins them by index into triangles and ends with Finish,
 * which corrects the winding and computes the bounds. The curved shapes and the plane share one
 * scheme: rows of vertices, with each grid cell split into two triangles. The segment, ring and
 * division counts are divisors, so they must be at least 1.
 */
#include "platform/render/Mesh.h"

#include <array>
#include <memory>

namespace pg {

namespace {
constexpr float kTau = 2.0f * math::kPi;
}

// Each mesh is made on first request and kept until the program ends, so the returned reference
// stays valid. The enum value is the array index: a new MeshKind needs a larger array as well as a
// case here.
const Mesh& Mesh::Builtin(MeshKind kind) {
    static std::array<std::unique_ptr<Mesh>, 6> meshes;
    auto& slot = meshes[static_cast<size_t>(kind)];
    if (!slot) {
        switch (kind) {
            case MeshKind::Cube:
                slot = std::make_unique<Mesh>(MakeCube());
                break;
            case MeshKind::Sphere:
                slot = std::make_unique<Mesh>(MakeSphere());
                break;
            case MeshKind::Capsule:
                slot = std::make_unique<Mesh>(MakeCapsule());
                break;
            case MeshKind::Cylinder:
                slot = std::make_unique<Mesh>(MakeCylinder());
                break;
            case MeshKind::Plane:
                slot = std::make_unique<Mesh>(MakePlane());
                break;
            case MeshKind::Quad:
                slot = std::make_unique<Mesh>(MakeQuad());
                break;
        }
    }
    return *slot;
}

// Generators emit triangles in any order; this pass makes every one face its normals and
// gathers the bounds, so each generator stays simple.
void Mesh::Finish() {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3& a = vertices[indices[i]].position;
        const Vec3& b = vertices[indices[i + 1]].position;
        const Vec3& c = vertices[indices[i + 2]].position;
        // Summing the three normals gives one outward direction even where they differ across a
        // curved face; only the sign matters, so nothing is normalised. For the quad's first
        // triangle the edges (1, 0, 0) and (1, 1, 0) cross to (0, 0, 1), the normals sum to (0, 0,
        // -3), and the dot product of -3 keeps the order.
        Vec3 n = vertices[indices[i]].normal + vertices[indices[i + 1]].normal +
                 vertices[indices[i + 2]].normal;
        // The world is left-handed (x right, y up, z forward), so an outward face has a
        // right-handed cross product pointing inward.
        if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f) std::swap(indices[i + 1], indices[i + 2]);
    }
    if (vertices.empty()) return;
    // Starts from a real vertex, because starting from zero would pull the origin into the bounds
    // of a mesh that doesn't contain it.
    boundsMin = boundsMax = vertices[0].position;
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

Mesh Mesh::MakeCube() {
    Mesh m;
    m.name = "Cube";
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u must not be parallel to n, or the cross product below would be zero. For the top face
        // n = (0, 1, 0) and u = (1, 0, 0) give v = (0, 0, -1), so corner (-1, -1) lands at (-0.5,
        // 0.5, 0.5) with UV (0, 0).
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        // Faces don't share vertices, since each corner needs a different normal per face: 6 x 4 =
        // 24 in all.
        auto base = static_cast<uint32_t>(m.vertices.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners) {
            Vec3 p = 0.5f * (n + c.x * u + c.y * v);
            m.vertices.push_back({p, n, (c + 1.0f) * 0.5f});
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            m.indices.push_back(base + i);
    }
    m.Finish();
    return m;
}

Mesh Mesh::MakeSphere(int segments, int rings) {
    Mesh m;
    m.name = "Sphere";
    for (int r = 0; r <= rings; ++r) {
        // phi climbs from the bottom pole, where y = -cos(0) = -1, to the top one.
        float phi = math::kPi * r / rings;
        // The loop includes s == segments, which repeats the first column with u = 1 so the
        // texture doesn't run backwards across the seam. The defaults give 33 x 17 = 561 vertices.
        for (int s = 0; s <= segments; ++s) {
            float theta = kTau * s / segments;
            Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi),
                   std::sin(phi) * std::sin(theta));
            m.vertices.push_back({0.5f * n, n, {float(s) / segments, float(r) / rings}});
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < uint32_t(rings); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            // a and b are neighbours in one row, c and d the vertices above them; the stride
            // counts the repeated seam column.
            uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            for (uint32_t i : {a, b, d, a, d, c})
                m.indices.push_back(i);
        }
    }
    m.Finish();
    return m;
}

Mesh Mesh::MakeCapsule(int segments, int rings) {
    Mesh m;
    m.name = "Capsule";
    m.stretchableCapsule = true;
    // Two hemispheres of radius 0.5 whose centres sit at y = +-0.5; the rows at the equator
    // are doubled so the straight part between them is one band of quads.
    const float radius = 0.5f, half = 0.5f;
    int rows = 0;
    for (int hemi = 0; hemi < 2; ++hemi) {
        for (int r = 0; r <= rings; ++r) {
            // The first hemisphere covers 0 to 90 degrees and the second 90 to 180. With 6 rings,
            // r = 6 in the first and r = 0 in the second both give 90 degrees, which makes the
            // doubled equator.
            float phi = 0.5f * math::kPi * (hemi == 0 ? r : r + rings) / rings;
            float y = -std::cos(phi);
            float ring = std::sin(phi);
            float offset = hemi == 0 ? -half : half;
            for (int s = 0; s <= segments; ++s) {
                float theta = kTau * s / segments;
                Vec3 n(ring * std::cos(theta), y, ring * std::sin(theta));
                Vec3 p = radius * n + Vec3(0, offset, 0);
                // v follows height rather than angle: y from -1 to 1 maps to 0 to 1, so the
                // texture keeps an even vertical scale along the straight part.
                m.vertices.push_back({p, n, {float(s) / segments, (p.y + 1.0f) * 0.5f}});
            }
            ++rows;
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < uint32_t(rows); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            for (uint32_t i : {a, b, d, a, d, c})
                m.indices.push_back(i);
        }
    }
    m.Finish();
    return m;
}

Mesh Mesh::MakeCylinder(int segments) {
    Mesh m;
    m.name = "Cylinder";
    // The side has rim vertices of its own with horizontal normals; the caps below repeat those
    // positions with vertical normals to keep the edge sharp.
    for (int side = 0; side < 2; ++side) {
        for (int s = 0; s <= segments; ++s) {
            float theta = kTau * s / segments;
            Vec3 n(std::cos(theta), 0, std::sin(theta));
            float y = side == 0 ? -1.0f : 1.0f;
            m.vertices.push_back({Vec3(0.5f * n.x, y, 0.5f * n.z), n, {float(s) / segments, side}});
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        uint32_t a = s, b = s + 1, c = s + stride, d = c + 1;
        for (uint32_t i : {a, b, d, a, d, c})
            m.indices.push_back(i);
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? -1.0f : 1.0f;
        Vec3 n(0, y, 0);
        // Taken before the push, so it is the index of the centre vertex, and the rim starts at
        // centre + 1. Both caps are emitted in the same order, and Finish flips the bottom one.
        auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({Vec3(0, y, 0), n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            float theta = kTau * s / segments;
            Vec3 p(0.5f * std::cos(theta), y, 0.5f * std::sin(theta));
            m.vertices.push_back({p, n, {p.x + 0.5f, p.z + 0.5f}});
        }
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            for (uint32_t i : {centre, centre + 1 + s, centre + 2 + s})
                m.indices.push_back(i);
        }
    }
    m.Finish();
    return m;
}

Mesh Mesh::MakePlane(int divisions) {
    Mesh m;
    m.name = "Plane";
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            float u = float(x) / divisions, v = float(z) / divisions;
            // Maps 0..1 to -5..5 on both axes. The default 32 divisions give 33 x 33 = 1089
            // vertices and 2048 triangles.
            m.vertices.push_back(
                {Vec3(10.0f * u - 5.0f, 0, 10.0f * v - 5.0f), Vec3(0, 1, 0), {u, v}});
        }
    }
    auto stride = static_cast<uint32_t>(divisions + 1);
    for (uint32_t z = 0; z < uint32_t(divisions); ++z) {
        for (uint32_t x = 0; x < uint32_t(divisions); ++x) {
            uint32_t a = z * stride + x, b = a + 1, c = a + stride, d = c + 1;
            for (uint32_t i : {a, b, d, a, d, c})
                m.indices.push_back(i);
        }
    }
    m.Finish();
    return m;
}

Mesh Mesh::MakeQuad() {
    Mesh m;
    m.name = "Quad";
    const Vec3 n(0, 0, -1);
    m.vertices = {{{-0.5f, -0.5f, 0}, n, {0, 0}},
                  {{0.5f, -0.5f, 0}, n, {1, 0}},
                  {{0.5f, 0.5f, 0}, n, {1, 1}},
                  {{-0.5f, 0.5f, 0}, n, {0, 1}}};
    // Already wound to face -z, so Finish only adds the bounds.
    m.indices = {0, 1, 2, 0, 2, 3};
    m.Finish();
    return m;
}

}  // namespace pg
