/*
 * Turns the reader's path into JSON pointer text, shortens long values for messages and converts
 * JSON numbers with range checks. The converters write their output only on success, so a caller's
 * value survives a rejected number.
 */
#include "platform/core/ReadContext.h"

#include "platform/core/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace pg {

std::string ReadContext::PointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        // Escaping '~' as well keeps the result reversible: "a/b~c" becomes "a~1b~0c".
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string ReadContext::Pointer() const {
    std::string out;
    for (const auto& token : path_)
        out += '/' + PointerToken(token);
    return out;
}

std::string ReadContext::Excerpt(const std::string& text, size_t maxChars) {
    if (text.size() <= maxChars) return text;
    size_t keep = maxChars / 2;
    // Cut on UTF-8 character starts so the excerpt stays valid text.
    size_t head = keep;
    // Bytes of the form 10xxxxxx continue a character. For 1000 ASCII bytes and the default limit,
    // head is 100, tail 900, and 800 bytes are left out.
    while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80)
        --head;
    size_t tail = text.size() - keep;
    while (tail < text.size() && (static_cast<unsigned char>(text[tail]) & 0xC0) == 0x80)
        ++tail;
    return text.substr(0, head) + " [... " + std::to_string(tail - head) + " bytes ...] " +
           text.substr(tail);
}

bool JsonToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

bool JsonToInt(const Json& j, int& out) {
    // Tested first because is_number_integer also holds for unsigned values, which may not fit
    // int64_t.
    if (j.is_number_unsigned()) {
        uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT32_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    int64_t v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace pg
