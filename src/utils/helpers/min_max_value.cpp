/*
 * Draws a random float between a value's minimum and maximum.
 */
#include "utils/helpers/min_max_value.h"

#include "platform/math/random.h"

namespace game::utils::MinMaxValueExtensions {

// Null gives 0, so an optional range needs no check by the caller.
float RandomiseValue(const MinMaxValue* value) { return value == nullptr ? 0.0f : RandomiseValue(*value); }

float RandomiseValue(const MinMaxValue& value) {
  return platform::math::Random::Range(value.MinValue(), value.MaxValue());
}

}  // namespace game::utils::MinMaxValueExtensions
