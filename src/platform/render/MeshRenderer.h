#pragma once
#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace pg {

// Draws one mesh with the object's transform: a built-in primitive by kind, or a mesh set
// from code.
class MeshRenderer : public Renderer {
    PG_COMPONENT(MeshRenderer)
public:
    MeshKind meshKind = MeshKind::Cube;
    std::shared_ptr<Mesh> customMesh;

    const Mesh& mesh() const { return customMesh ? *customMesh : Mesh::Builtin(meshKind); }

    static void Reflect(Reflector<MeshRenderer>& r);
};

}  // namespace pg
