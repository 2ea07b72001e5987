#pragma once
/// `CoinRewardWrapper`: a coin reward of the level. Filled in later with the level's coins; the
/// fields are those the level runtime forwards.

#include "platform/math/vector.h"

namespace game::level {

/// A coin reward: where the flying coins start (a world position, or a user-interface position
/// when `IsUi`), the size they start with and the number of coins.
struct CoinRewardWrapper {
  platform::math::Vector3 Position;
  float StartSize = 1;
  int Reward = 0;
  bool IsUi = false;
};

}  // namespace game::level
