/*
 * Keeps charge ratios within 0..1 and free of NaN.
 */
#include "core/table/energy_records.h"

#include <algorithm>
#include <cmath>

namespace game::obstacles {

float ChargeProgress(float current, float target) {
  // Negated so that a NaN target also reads as full.
  if (!(target > 0)) return 1;
  const float ratio = current / target;
  // Tested before the clamp, whose comparisons cannot order a NaN.
  if (std::isnan(ratio)) return 0;
  return std::clamp(ratio, 0.0f, 1.0f);
}

Charge::Charge(std::vector<platform::math::Vector3> cablePoints, float progress)
    : cablePoints_(std::move(cablePoints)), progress_(std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f)) {}

}  // namespace game::obstacles
