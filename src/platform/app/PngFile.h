#pragma once
#include <cstdint>
#include <string>

namespace pg {

// Writes screenshots as PNG. Its own file because it compiles the stb writer, third-party code
// that the static analysis of our sources leaves out.
class PngFile {
public:
    // RGB pixels whose rows run bottom to top (as GL reads them); false when it cannot write.
    static bool WriteRgbBottomUp(const std::string& path, int width, int height,
                                 const uint8_t* pixels);
};

}  // namespace pg
