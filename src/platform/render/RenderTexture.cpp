/*
 * Keeps an off-screen target at least 1x1 and, when it dies holding a framebuffer, passes it to
 * the release hook while its handles are still readable.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace pg {

std::shared_ptr<RenderTexture> RenderTexture::active_;
void (*RenderTexture::releaseHook)(RenderTexture& texture) = nullptr;

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depthBits_(depthBits) {}

RenderTexture::~RenderTexture() {
    if (framebuffer && releaseHook) releaseHook(*this);
}

}  // namespace pg
