#pragma once

namespace pg {

void RegisterCoreTypes();

}  // namespace pg
