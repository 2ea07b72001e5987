#pragma once
/// `LaunchToFinishBooster`: carries the selected ball through a portal into the finish room and
/// fires its score at the finish in small parts. It also drives its button's hint and unlocks
/// its tutorial once the ball has collected enough score.

#include <memory>

#include "core/level/ball/ball.h"
#include "core/table/booster_base.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/math/math.h"
#include "platform/tasks/task.h"
#include "utils/helpers/universal_objects_pool.h"

namespace game::obstacles {
class BaseFinishObstacle;
}

namespace game::level {

class LevelBehaviour;
class RoomBehaviour;

/// Sends the ball into the finish room and its score onto the finish, part by part.
class LaunchToFinishBooster : public BaseBooster {
  TR_TYPE(LaunchToFinishBooster, BaseBooster)

 public:
  static constexpr float DURATION_REWARD = 1.0f;        ///< busy seconds counted for the reward
  static constexpr float DURATION_PORTAL_ENTER = 0.5f;  ///< busy seconds counted for the portal entry
  static constexpr float DELAY_BETWEEN_PORTALS = 0.2f;  ///< pause between leaving and reappearing

  LaunchToFinishBooster();
  ~LaunchToFinishBooster() override;

  /// Binds the booster to the level now loaded: its finish, finish room and first ball, and the
  /// hint and tutorial watches, which end with the level.
  void Init(const meta::Booster& booster) override;
  /// Starts the launch without waiting for it; returns the busy seconds
  /// 1 + `delayBetweenParts` x parts + 0.5 + 0.2.
  float Apply() override;

  /// The number of parts for a reward and a ball score: the smaller of `countClones` and their sum.
  int PartsCount(int reward, int ballScore) const;
  /// The reward for the finish's starting score, `rewardScorePercents` of it truncated.
  int Reward() const;
  /// The finish's score at `Init`.
  int MaxScore() const { return maxScore; }
  RoomBehaviour* FinishRoom() const { return finishRoom.get(); }

  // ---- set on the asset ----
  int countClones = 10;
  float moveDuration = 0.5f;
  float delayBetweenParts = 0.2f;
  float rewardScorePercents = 0.1f;
  std::shared_ptr<platform::engine::Template> particlePortal;
  platform::math::Vector3 partSize{0.25f, 0.25f, 0.25f};
  float timeAnimateAfterCollectScores = 0;
  float timeToAnimateIdle = 0;
  float periodAnimate = 0;
  float lockPercentsBoosterTutorial = 0;

  static void Fields(platform::engine::FieldList<LaunchToFinishBooster>& f) {
    f("countClones", &LaunchToFinishBooster::countClones);
    f("moveDuration", &LaunchToFinishBooster::moveDuration);
    f("delayBetweenParts", &LaunchToFinishBooster::delayBetweenParts);
    f("rewardScorePercents", &LaunchToFinishBooster::rewardScorePercents);
    f("particlePortal", &LaunchToFinishBooster::particlePortal);
    f("partSize", &LaunchToFinishBooster::partSize);
    f("timeAnimateAfterCollectScores", &LaunchToFinishBooster::timeAnimateAfterCollectScores);
    f("timeToAnimateIdle", &LaunchToFinishBooster::timeToAnimateIdle);
    f("periodAnimate", &LaunchToFinishBooster::periodAnimate);
    f("lockPercentsBoosterTutorial", &LaunchToFinishBooster::lockPercentsBoosterTutorial);
  }

 private:
  void SetUpHint();
  platform::tasks::Task<> Launch(platform::engine::Ref<PlayerBehaviour> ball, int count, int reward);
  void SendPart(PlayerBehaviour& ball, int score);
  platform::tasks::Task<> MovePart(platform::engine::Ref<PlayerBehaviour> part);
  platform::math::Vector3 TargetPosition() const;

  platform::engine::Ref<obstacles::BaseFinishObstacle> finish;
  platform::engine::Ref<RoomBehaviour> finishRoom;
  std::unique_ptr<utils::UniversalObjectsPool<PlayerBehaviour>> playersPool;
  platform::engine::Ref<LevelBehaviour> levelBehaviour;
  int maxScore = 0;
};

}  // namespace game::level
