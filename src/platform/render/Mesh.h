#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Math.h"

namespace pg {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

enum class MeshKind { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
PG_ENUM_NAMES_NS(MeshKind, MeshKind::Cube, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                 MeshKind::Plane, MeshKind::Quad)

// Triangles with normals and UVs in the sizes of the usual primitives: unit cube, sphere of
// diameter 1, capsule 2 tall and 1 wide, cylinder 2 tall, plane 10 x 10 facing up, quad 1 x 1
// facing -z. Front faces wind counter-clockwise on screen.
class Mesh {
public:
    static const Mesh& Builtin(MeshKind kind);
    static Mesh MakeCube();
    static Mesh MakeSphere(int segments = 32, int rings = 16);
    static Mesh MakeCapsule(int segments = 16, int rings = 6);
    static Mesh MakeCylinder(int segments = 48);
    static Mesh MakePlane(int divisions = 32);
    static Mesh MakeQuad();

    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    // Capsules stretch in the vertex shader: each vertex moves with the cap it belongs to.
    bool stretchableCapsule = false;

    // Renderer-owned GL objects.
    uint32_t backendHandle = 0;

private:
    void Finish();
};

}  // namespace pg
