/*
 * Holds one flag for all callers, built as false on the first call.
 */
#include "core/table/ad_break_flag.h"

namespace game::obstacles {

platform::rx::ReactiveProperty<bool>& AdBreakFlag() {
  static platform::rx::ReactiveProperty<bool> isEnable(false);
  return isEnable;
}

}  // namespace game::obstacles
