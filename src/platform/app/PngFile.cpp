/*
 * Saves RGB pixels through stb_image_write, whose functions are compiled here as static ones,
 * private to this source.
 */
#include "platform/app/PngFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace pg {

bool PngFile::WriteRgbBottomUp(const std::string& path, int width, int height,
                               const uint8_t* pixels) {
    // PNG rows run top to bottom.
    stbi_flip_vertically_on_write(1);
    // A row is width * 3 bytes with no padding, so the caller's pixels must be tightly packed.
    return stbi_write_png(path.c_str(), width, height, 3, pixels, width * 3) != 0;
}

}  // namespace pg
