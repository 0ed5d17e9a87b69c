#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pg {

// The store set's pictures, made from a frame the game drew: a caption band over the top with
// the frame shrunk under it, so nothing of the game is cut off at the store's own size.
class StoreShot {
public:
    // The band's share of the picture's height.
    static constexpr float kBandShare = 0.14f;
    static int BandHeight(int height);

    // Rewrites an RGB frame (rows bottom to top, as GL reads them) in place: the band with the
    // caption in the game's font, centred on up to two lines, then the frame scaled to the rest
    // of the height and centred across on the band's colour. False (and the frame as it was)
    // when the font is missing or the text cannot fit.
    static bool Caption(std::vector<uint8_t>& rgb, int width, int height, const std::string& text,
                        const std::string& fontPath, std::string& error);
};

}  // namespace pg
