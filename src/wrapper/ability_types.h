#pragma once
/// The three abilities the player can upgrade.

namespace game {

/// An ability; the numbers are those the content and the player record store.
enum class AbilityTypes : int {
  Speed = 0,       ///< the ball's speed
  CoinMagnet = 1,  ///< coins fly to the ball
  CoinChance = 2,  ///< the chance that a coin counts double
};

}  // namespace game
