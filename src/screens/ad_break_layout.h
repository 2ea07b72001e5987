#pragma once
/// `AdBreakLayout`: the notice shown around an advertisement break during play. What the level
/// reads of it is the process-wide flag of a running break.

#include "platform/rx/reactive_property.h"

namespace game::screens {

/// The advertisement-break notice.
class AdBreakLayout {
 public:
  /// True from the start of an advertisement break (before its notice is shown) until the notice
  /// is hidden; false at start. One flag for the whole process.
  static platform::rx::ReactiveProperty<bool>& IsEnable();
};

}  // namespace game::screens
