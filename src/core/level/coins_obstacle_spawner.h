#pragma once
/// `CoinsObstacleSpawner`: drops chance coins on the table. Filled in later with the level's
/// coins; for now only its process-wide stream of chance coins, which the level forwards.

#include "core/level/coin_reward_wrapper.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::level {

/// Drops chance coins. One per level; the chance-coin stream is shared by the whole process.
class CoinsObstacleSpawner {
 public:
  /// Every chance coin taken, in any level; never completes.
  static platform::rx::Observable<CoinRewardWrapper> ChanceCoins() { return Stream().AsObservable(); }

 protected:
  static platform::rx::Subject<CoinRewardWrapper>& Stream() {
    static platform::rx::Subject<CoinRewardWrapper> stream;
    return stream;
  }
};

}  // namespace game::level
