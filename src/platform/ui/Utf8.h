#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace pg {

// Code points of a UTF-8 string, for everything that lays out glyphs. Malformed bytes become
// U+FFFD, one per bad byte, so a broken string still shows where it went wrong.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

}  // namespace pg
