#pragma once
/// `LevitateBoosterWrapper`: a floating booster bubble that a ball took: the booster it offers
/// and the picture shown on the bubble.

#include <memory>

#include "core/table/booster_base.h"
#include "platform/render/texture.h"

namespace game::obstacles {

/// The booster of a bubble a ball took, with the bubble's icon.
struct LevitateBoosterWrapper {
  std::shared_ptr<level::BaseBooster> Booster;
  std::shared_ptr<platform::render::Sprite> Icon;
};

}  // namespace game::obstacles
