#pragma once
/// The table parts that switches drive: a wall that rises and falls, a part that moves between
/// two places, a hatch that holds a reward until opened, and the group that passes a switch's
/// state on to the other mechanisms under it.

#include <memory>
#include <vector>

#include "core/table/energy_records.h"
#include "core/table/obstacle_interfaces.h"
#include "core/obstacles/buttons/obstacle_reward.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/anim/sequence_player.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/curve.h"
#include "platform/tween/tween.h"

namespace game::obstacles {

/// A wall whose animator shows it up or down, as it is told.
class WallMechanismObstacle : public platform::engine::Behaviour, public IMechanism {
  TR_COMPONENT(WallMechanismObstacle, platform::engine::Behaviour)

 public:
  /// The animator parameter that shows the wall up.
  static constexpr const char* kIsUp = "IsUp";

  bool IsOnce() const override { return isOnce; }
  void Activate(const ActivateData& data) override;
  /// Shows the start state.
  void Start() override { Activate(ActivateData(isUp)); }

  bool isUp = false;
  platform::engine::Ref<platform::anim::Animator> animator;
  bool isOnce = false;

  static void Fields(platform::engine::FieldList<WallMechanismObstacle>& f) {
    f("isUp", &WallMechanismObstacle::isUp);
    f("animator", &WallMechanismObstacle::animator);
    f("IsOnce", &WallMechanismObstacle::isOnce);
  }
};

/// A part that moves between two local positions, one way and back on alternate activations.
class MotionMechanismObstacle : public platform::engine::Behaviour, public IMechanism {
  TR_COMPONENT(MotionMechanismObstacle, platform::engine::Behaviour)

 public:
  bool IsOnce() const override { return isOnce; }
  /// Moves towards the other end (from wherever the part is now); the data is not used.
  void Activate(const ActivateData& data) override;
  /// Puts the part at its start position.
  void Start() override;

  bool isMoved() const { return isMoved_; }

  platform::math::Vector3 startPosition;
  platform::math::Vector3 endPosition;
  platform::math::AnimationCurve animationCurve = platform::math::AnimationCurve::Linear(0, 0, 1, 1);
  float duration = 1;
  bool isOnce = false;

  static void Fields(platform::engine::FieldList<MotionMechanismObstacle>& f) {
    f("startPosition", &MotionMechanismObstacle::startPosition);
    f("endPosition", &MotionMechanismObstacle::endPosition);
    f("animationCurve", &MotionMechanismObstacle::animationCurve);
    f("duration", &MotionMechanismObstacle::duration);
    f("IsOnce", &MotionMechanismObstacle::isOnce);
  }

 private:
  bool isMoved_ = false;
  platform::tween::Tween tween_;
};

/// A hatch that holds a reward while closed and lets it go when open. Every hatch starts closed.
class HatchWay : public platform::engine::Behaviour, public IMechanism, public IInitialized {
  TR_COMPONENT(HatchWay, platform::engine::Behaviour)

 public:
  bool IsOnce() const override { return isOnce; }
  /// Opens a closed hatch and closes an open one; the data is not used.
  void Activate(const ActivateData& data) override;
  /// Level set-up: puts the reward under `rewardTransform` and holds it.
  void Init() override;

  void Awake() override;
  void OnDestroy() override;

  bool isOpen() const { return isOpen_; }

  std::shared_ptr<IObstacleReward> obstacleReward;
  platform::engine::Ref<platform::engine::Transform> rewardTransform;
  platform::engine::Ref<platform::anim::SequencePlayer> playableDirector;
  std::shared_ptr<platform::anim::AnimationClip> openAnimation;
  std::shared_ptr<platform::anim::AnimationClip> closeAnimation;
  bool isOnce = false;

  static void Fields(platform::engine::FieldList<HatchWay>& f) {
    f("obstacleReward", &HatchWay::obstacleReward);
    f("rewardTransform", &HatchWay::rewardTransform);
    f("playableDirector", &HatchWay::playableDirector);
    f("openAnimation", &HatchWay::openAnimation);
    f("closeAnimation", &HatchWay::closeAnimation);
    f("IsOnce", &HatchWay::isOnce);
  }

 private:
  void Play(const std::shared_ptr<platform::anim::AnimationClip>& clip);
  bool isOpen_ = false;
};

/// Passes each switch's state to the other mechanisms found on its object and active children.
class GroupMechanismController : public platform::engine::Behaviour, public IStartInitialized {
  TR_COMPONENT(GroupMechanismController, platform::engine::Behaviour)

 public:
  /// Start of play: gathers the mechanisms and listens to the switches among them.
  void Init(const InitializedWrapper& wrapper) override;

  /// The mechanisms of the group, in order; once-only ones leave after their first activation.
  std::vector<platform::engine::Ref<IMechanism>> mechanisms;

  static void Fields(platform::engine::FieldList<GroupMechanismController>& f) {
    f("mechanisms", &GroupMechanismController::mechanisms);
  }

 private:
  void OnSwitch(IMechanism* source, const ActivateData& data);
};

}  // namespace game::obstacles
