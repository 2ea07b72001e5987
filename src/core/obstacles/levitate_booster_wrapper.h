#pragma once
/// `LevitateBoosterWrapper`: a floating booster bubble that a ball took. Filled in later with the
/// bubbles; for now it names the booster.

#include <memory>

#include "core/level/booster_base.h"

namespace game::obstacles {

/// The booster of a bubble a ball took.
struct LevitateBoosterWrapper {
  std::shared_ptr<level::BaseBooster> Booster;
};

}  // namespace game::obstacles
