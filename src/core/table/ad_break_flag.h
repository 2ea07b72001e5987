#pragma once
/// The flag of a running in-level advertisement break. The notice's screen names it
/// `AdBreakLayout::IsEnable()`; it is kept here so that table objects (the combo's slow motion
/// yields to it) read it without depending on the screens.

#include "platform/rx/reactive_property.h"

namespace game::obstacles {

/// True from the start of an advertisement break (before its notice is shown) until the notice is
/// hidden; false at start.
platform::rx::ReactiveProperty<bool>& AdBreakFlag();

}  // namespace game::obstacles
