#pragma once

namespace pg {

template <class T>
class Reflector;

// Padding inside a rectangle, in its own units.
struct RectOffset {
    static constexpr const char* kTypeName = "RectOffset";
    static void Reflect(Reflector<RectOffset>& r);

    int left = 0, right = 0, top = 0, bottom = 0;
};

}  // namespace pg
