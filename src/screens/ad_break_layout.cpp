/*
 * Hands out core's AdBreakFlag by reference, so both names share one state.
 */
#include "screens/ad_break_layout.h"

#include "core/table/ad_break_flag.h"

namespace game::screens {

platform::rx::ReactiveProperty<bool>& AdBreakLayout::IsEnable() { return obstacles::AdBreakFlag(); }

}  // namespace game::screens
