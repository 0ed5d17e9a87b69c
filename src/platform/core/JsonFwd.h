#pragma once
// The JSON value type by name only: headers pass it by reference without the library, which
// costs every including unit about a second to compile. Code that reads or builds values
// includes platform/core/Json.h.
#include <nlohmann/json_fwd.hpp>

namespace pg {

using Json = nlohmann::json;

}  // namespace pg
