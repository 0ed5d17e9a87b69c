#pragma once
#include <string>
#include <variant>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace pg {

// The argument a scene-data event entry passes to its method.
enum class ArgKind { None, Bool, Int, Float, String, Object, Vector3 };
using EventArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>, Vec3>;
const char* ArgKindName(ArgKind kind);

}  // namespace pg
