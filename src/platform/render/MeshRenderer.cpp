/*
 * Registers the mesh kind as "mesh", after the fields of Renderer.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Reflector.h"

namespace pg {

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
    r.Base<Renderer>();
    r.Field("mesh", &MeshRenderer::meshKind);
}

}  // namespace pg
