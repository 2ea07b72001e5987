#pragma once
/// `CoinsObstacleSpawner`: drops chance coins around a score target that the ball hit.

#include <functional>
#include <memory>
#include <vector>

#include "core/table/coin_reward_wrapper.h"
#include "platform/engine/component.h"
#include "platform/engine/layers.h"
#include "platform/engine/resources.h"
#include "platform/math/vector.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::obstacles {
class CoinObstacle;
}

namespace game::level {

/// Drops chance coins. One per level; the chance-coin stream is shared by the whole process.
class CoinsObstacleSpawner {
 public:
  /// The coin template's resource path.
  static constexpr const char* COIN_PATH = "Level/Coin";
  /// Seconds a new coin grows from nothing, and keeps its collider off.
  static constexpr float SCALE_DURATION = 0.5f;
  static constexpr float COLLIDER_DELAY = 0.5f;
  /// The flipper control type under which coins are thrown out by physics.
  static constexpr int PHYSICS_COINS_TYPE = 4;
  static constexpr float THROW_IMPULSE = 4.0f;

  /// Loads the coin template (a missing one is logged; no coin is made then).
  CoinsObstacleSpawner();

  /// Every chance coin taken, in any level; never completes.
  static platform::rx::Observable<CoinRewardWrapper> ChanceCoins() { return Stream().AsObservable(); }
  /// The same stream.
  platform::rx::Observable<CoinRewardWrapper> CoinCollision() const { return ChanceCoins(); }

  /// Where the chance rolls draw their numbers: a float between min and max, both included.
  using RandomRange = std::function<float(float min, float max)>;
  /// Replaces the draw of the chance rolls; an empty one puts back the process-wide random stream.
  void SetRandomRange(RandomRange range) { randomRange_ = std::move(range); }

  /// How many coins one scoring hit drops: none unless a draw from [0, 1] is at most `chance`
  /// (a chance of 0 or less never drops); then 1, 2 or 3 by the weights 10 : 2 : 1, doubled
  /// with the coin multiplier.
  int RollChanceCoins(float chance, bool coinMultiplier);

  /// Drops `count` coins around the target, at equal angles from a random start.
  void CreateCoins(platform::engine::Component* scoreObstacle, int count);
  /// The same from a given start angle (degrees).
  void CreateCoins(platform::engine::Component* scoreObstacle, int count, int startAngle);
  /// The angles (degrees) of `count` coins from `startAngle`: start, start + 360 / count, ...
  static std::vector<int> CoinAngles(int startAngle, int count);
  /// One coin at `angle` degrees around the target; nullptr when the target is gone or no place is free.
  obstacles::CoinObstacle* CreateCoin(platform::engine::Component* scoreObstacle, float angle);

  /// The aim, or when a wall lies between start and aim the aim reflected about `up`, or the
  /// zero vector when that side is walled too.
  static platform::math::Vector3 GetValidPosition(const platform::math::Vector3& start,
                                                  const platform::math::Vector3& aim,
                                                  const platform::math::Vector3& up);
  /// A free place on the table floor around the target, or the zero vector.
  platform::math::Vector3 GetEmptyCoinPosition(const platform::engine::Component& target) const;

  const std::shared_ptr<platform::engine::Template>& CoinTemplate() const { return coinTemplate_; }

 protected:
  static platform::rx::Subject<CoinRewardWrapper>& Stream() {
    static platform::rx::Subject<CoinRewardWrapper> stream;
    return stream;
  }

 private:
  float TemplateRadius() const;
  float Draw(float min, float max);

  std::shared_ptr<platform::engine::Template> coinTemplate_;
  platform::engine::LayerMask floorLayers_;
  RandomRange randomRange_;
};

}  // namespace game::level
