/*
 * Names the haptic patterns and appends each one requested to an in-memory recording, in call
 * order.
 */
#include "platform/haptics/haptics.h"

#include <stdexcept>
#include <string>

namespace platform::haptics {

std::string_view ToString(HapticTypes type) {
  switch (type) {
    case HapticTypes::Selection: return "Selection";
    case HapticTypes::Success: return "Success";
    case HapticTypes::Warning: return "Warning";
    case HapticTypes::Failure: return "Failure";
    case HapticTypes::LightImpact: return "LightImpact";
    case HapticTypes::MediumImpact: return "MediumImpact";
    case HapticTypes::HeavyImpact: return "HeavyImpact";
    case HapticTypes::RigidImpact: return "RigidImpact";
    case HapticTypes::SoftImpact: return "SoftImpact";
    case HapticTypes::None: return "None";
  }
  // Reached only by a value cast from outside the enum, which gets a name here but is rejected by
  // Play.
  return "Unknown";
}

void HapticsService::Play(HapticTypes type) {
  const auto value = static_cast<int>(type);
  // Relies on None being the highest enumerator: 9 passes and is then dropped unrecorded, 10
  // throws.
  if (value < 0 || value > static_cast<int>(HapticTypes::None))
    throw std::invalid_argument("Unknown haptic type " + std::to_string(value));
  if (type == HapticTypes::None) return;
  played_.push_back(type);
}

}  // namespace platform::haptics
