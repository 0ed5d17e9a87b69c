/*
 * Turns UTF-8 bytes into code points in one forward pass. The lead byte gives the sequence length,
 * and each continuation byte adds six bits. A failed sequence costs one byte before decoding
 * resumes.
 */
#include "platform/ui/Utf8.h"

namespace pg {

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<uint8_t>(s[i]);
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        // The mask keeps the lead byte's payload: for 0xC3 0xA9 it is 0x1F, giving (3 << 6) | 0x29
        // = 0xE9.
        uint32_t cp = extra <= 0 ? b : b & (0x3Fu >> extra);
        for (int k = 1; ok && k <= extra; ++k) {
            auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace pg
