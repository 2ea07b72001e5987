/*
 * Checks surface values when code sets them and merges two materials into the values for one
 * contact. Setters throw on bad input, but loading writes the fields directly, so the merge clamps
 * every number again before using it. Friction and bounce each follow their own combine mode.
 */
#include "platform/physics/physic_material.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::physics {

namespace {

float Checked(float value, const char* what, float low, float high) {
  // NaN fails both range comparisons, so only the finite test stops it.
  if (!std::isfinite(value) || value < low || value > high)
    throw std::invalid_argument(std::string("PhysicMaterial ") + what + " must be between " + std::to_string(low) +
                                " and " + std::to_string(high) + ", got " + std::to_string(value));
  return value;
}

// Bounds friction in the setters and in Combine; even two maximal values under Multiply give 1e12,
// well within float range.
constexpr float kMaxFriction = 1e6f;

// Values from a file may be anything a designer typed; contacts only ever see valid ones.
float Clamp(float value, float low, float high) { return std::isfinite(value) ? std::clamp(value, low, high) : low; }

}  // namespace

PhysicMaterial::PhysicMaterial(float dynamicFriction, float staticFriction, float bounciness,
                               PhysicMaterialCombine frictionCombine, PhysicMaterialCombine bounceCombine)
    : frictionCombine_(frictionCombine), bounceCombine_(bounceCombine) {
  // Going through the setters makes a bad argument throw from the constructor as well.
  SetDynamicFriction(dynamicFriction);
  SetStaticFriction(staticFriction);
  SetBounciness(bounciness);
}

void PhysicMaterial::SetDynamicFriction(float value) { dynamicFriction_ = Checked(value, "dynamicFriction", 0, kMaxFriction); }
void PhysicMaterial::SetStaticFriction(float value) { staticFriction_ = Checked(value, "staticFriction", 0, kMaxFriction); }
void PhysicMaterial::SetBounciness(float value) { bounciness_ = Checked(value, "bounciness", 0, 1); }

float PhysicMaterial::CombineValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
  // The enum's numbers serve as priorities, and a number outside it is pulled to the nearest end,
  // so 7 acts as Maximum. For example, 0.6 with Average and 0.5 with Multiply give max(0, 2) = 2,
  // so the result is 0.6 * 0.5 = 0.3.
  auto rank = [](PhysicMaterialCombine m) { return std::clamp(static_cast<int>(m), 0, 3); };
  switch (static_cast<PhysicMaterialCombine>(std::max(rank(modeA), rank(modeB)))) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

CombinedMaterial PhysicMaterial::Combine(const PhysicMaterial& a, const PhysicMaterial& b) {
  CombinedMaterial out;
  // Clamp turns NaN and infinity into the low end, so an infinite friction counts as 0, not as the
  // maximum.
  out.staticFriction = CombineValues(Clamp(a.staticFriction_, 0, kMaxFriction), a.frictionCombine_,
                                     Clamp(b.staticFriction_, 0, kMaxFriction), b.frictionCombine_);
  out.dynamicFriction = CombineValues(Clamp(a.dynamicFriction_, 0, kMaxFriction), a.frictionCombine_,
                                      Clamp(b.dynamicFriction_, 0, kMaxFriction), b.frictionCombine_);
  out.bounciness = CombineValues(Clamp(a.bounciness_, 0, 1), a.bounceCombine_, Clamp(b.bounciness_, 0, 1), b.bounceCombine_);
  return out;
}

const PhysicMaterial& PhysicMaterial::Default() {
  static const PhysicMaterial material;
  return material;
}

}  // namespace platform::physics
