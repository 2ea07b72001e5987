#pragma once
/// `BaseBooster`: the base of the boosters, data assets the player spends during a level.
/// Filled in later with the booster framework; for now only what the level runtime names.

#include "platform/engine/resources.h"

namespace game::level {

/// A booster. The level runtime only holds boosters and hands them on.
class BaseBooster : public platform::engine::DataAsset {
 public:
  ~BaseBooster() override = default;
};

}  // namespace game::level
