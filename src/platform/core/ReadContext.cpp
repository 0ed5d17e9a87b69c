#include "platform/core/ReadContext.h"

namespace pg {

std::string ReadContext::Pointer() const {
    std::string out;
    for (const auto& token : path_) {
        out += '/';
        for (char c : token) {
            if (c == '~') {
                out += "~0";
            } else if (c == '/') {
                out += "~1";
            } else {
                out += c;
            }
        }
    }
    return out;
}

}  // namespace pg
