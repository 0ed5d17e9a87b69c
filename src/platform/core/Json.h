#pragma once
// The whole JSON library, for the loaders and the code that reads or builds values.
#include <nlohmann/json.hpp>

#include "platform/core/JsonFwd.h"
