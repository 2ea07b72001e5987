#pragma once
/// The reward a hatch holds: a table object (`ObstacleReward`) or a set of coins
/// (`CoinsObstacleReward`), chosen in the hatch's settings. The hatch parents it, freezes it while
/// closed and releases it when it opens.

#include <memory>
#include <vector>

#include "core/table/theme_replaceable.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "core/table/obstacle_interfaces.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/engine/strategy.h"
#include "platform/engine/transform.h"
#include "platform/rx/disposable.h"

namespace game::obstacles {

/// A hatch's reward.
class IObstacleReward : public IFreeze, public platform::rx::IDisposable {
 public:
  /// Called once when the holder is created.
  virtual void Init() = 0;
  /// Moves the reward's objects under `parent`.
  virtual void SetParent(platform::engine::Transform& parent) = 0;
  /// Ends what `Init` started; calling it again does nothing.
  void Dispose() override = 0;
  /// Holds the reward still (true) or lets it go (false).
  void Freeze(bool isFreeze) override = 0;
};

/// A themed table object as a reward. The table theme may replace the object at set-up: the
/// reward follows the first replacement and holds the new object from then on.
class ObstacleReward final : public IObstacleReward {
  TR_STRATEGY(ObstacleReward, IObstacleReward)

 public:
  ~ObstacleReward() override { Dispose(); }
  /// Follows the first replacement of the object by the table theme.
  void Init() override;
  void SetParent(platform::engine::Transform& parent) override;
  /// Stops following replacements.
  void Dispose() override;
  /// Freezes (or releases) every freezable component of the object and of its active children.
  void Freeze(bool isFreeze) override;

  /// The rewarded object (its theme handler).
  platform::engine::Ref<level::IThemeReplaceable> obstacle;

  static void Fields(platform::engine::FieldList<ObstacleReward>& f) { f("obstacle", &ObstacleReward::obstacle); }

 private:
  platform::rx::Disposable updateObservable;
};

/// A handful of coins as a reward.
class CoinsObstacleReward final : public IObstacleReward {
  TR_STRATEGY(CoinsObstacleReward, IObstacleReward)

 public:
  void Init() override {}
  void SetParent(platform::engine::Transform& parent) override;
  /// Forgets the coins.
  void Dispose() override { coinObstacles.clear(); }
  /// Freezes (or releases) every freezable component of each coin and of its active children.
  void Freeze(bool isFreeze) override;

  std::vector<platform::engine::Ref<CoinObstacle>> coinObstacles;

  static void Fields(platform::engine::FieldList<CoinsObstacleReward>& f) {
    f("coinObstacles", &CoinsObstacleReward::coinObstacles);
  }
};

}  // namespace game::obstacles
