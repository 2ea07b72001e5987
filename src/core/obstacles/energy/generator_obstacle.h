#pragma once
/// `GeneratorObstacle`: a rechargeable that, once charged, offers its own energy to its
/// children each time a ball touches it. Subscribe to `Charged` to learn when it fills.

#include "core/obstacles/energy/base_rechargeable.h"

namespace game::obstacles {

class GeneratorObstacle : public BaseRechargeable {
  TR_COMPONENT(GeneratorObstacle, BaseRechargeable)

 public:
  /// Charges itself with its own energy, passing it down to its children.
  void Activate() override { Charge(*this); }

  static void Fields(platform::engine::FieldList<GeneratorObstacle>&) {}
};

}  // namespace game::obstacles
