#pragma once
/// `CoinRewardWrapper`: a coin reward of the level: where the flying coins start, the size they
/// start with, how many coins and whether the start is a user-interface position.

#include "platform/math/vector.h"

namespace game::level {

/// A coin reward (a plain value). Coins taken on the table start their flight at a world
/// position with size (0, 0); `IsUi` marks a user-interface (screen) position.
struct CoinRewardWrapper {
  platform::math::Vector3 AimPosition;
  platform::math::Vector2 StartSize;
  int Reward = 0;
  bool IsUi = false;

  CoinRewardWrapper() = default;
  CoinRewardWrapper(platform::math::Vector3 aimPosition, platform::math::Vector2 startSize, int reward, bool isUi)
      : AimPosition(aimPosition), StartSize(startSize), Reward(reward), IsUi(isUi) {}

  friend bool operator==(const CoinRewardWrapper&, const CoinRewardWrapper&) = default;
};

}  // namespace game::level
