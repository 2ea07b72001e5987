#include "screens/ad_break_layout.h"

namespace game::screens {

platform::rx::ReactiveProperty<bool>& AdBreakLayout::IsEnable() {
  static platform::rx::ReactiveProperty<bool> isEnable(false);
  return isEnable;
}

}  // namespace game::screens
