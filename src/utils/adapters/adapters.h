#pragma once
/// Every component adapter of the game (texts, sprites, colours, animations, fills), for code that
/// uses several kinds.

#include "utils/adapters/adapter_interfaces.h"
#include "utils/adapters/animation_adapters.h"
#include "utils/adapters/display_adapters.h"
#include "utils/adapters/fill_adapters.h"
