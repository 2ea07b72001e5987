#pragma once
/// Spawn sequences: a parent object whose child targets appear one at a time. From the first
/// frame all of them are hidden; at the start of play the first grows in and stays until its
/// object is destroyed, then the next one appears, and so on to the last.
/// `SpawnPlayerFactorySequenceBehaviour` sequences ball factories, `SpawnScoreSequenceBehaviour`
/// score targets.

#include <vector>

#include "core/table/obstacle_interfaces.h"
#include "core/obstacles/factory/player_factory_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/math/vector.h"
#include "platform/physics/collider.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/task.h"
#include "platform/tasks/waits.h"
#include "platform/tween/transform_tweens.h"

namespace game::obstacles {

/// Seconds a child takes to grow in.
inline constexpr float kSpawnSequenceGrowDuration = 0.5f;

/// The sequence over the T components among the object's children (its own object left out).
template <class T>
class SpawnSequenceBehaviour : public platform::engine::Behaviour, public IStartInitialized {
 public:
  /// One child of the sequence as it was prepared.
  template <class TY>
  struct Wrapper {
    Wrapper(TY* behaviour, platform::physics::Collider* collider, const platform::math::Vector3& scale)
        : Behaviour(behaviour), Collider(collider), Scale(scale) {}
    platform::engine::Ref<TY> Behaviour;
    platform::engine::Ref<platform::physics::Collider> Collider;
    platform::math::Vector3 Scale;
  };

  /// Hides every child of the sequence (unless play has already started it).
  void Start() override {
    if (started_) return;
    for (T* child : Children()) child->gameObject().SetActive(false);
  }

  /// Start of play: prepares the children and runs the sequence. The start data is not used.
  void Init(const InitializedWrapper&) override {
    if (started_) return;
    started_ = true;
    std::vector<Wrapper<T>> wrappers;
    for (T* child : Children()) {
      platform::engine::SceneObject& object = child->gameObject();
      wrappers.emplace_back(child, object.template GetComponent<platform::physics::Collider>(),
                            child->transform().localScale());
    }
    for (const Wrapper<T>& wrapper : wrappers) {
      if (auto* collider = wrapper.Collider.get()) collider->SetEnabled(false);
      T* child = wrapper.Behaviour.get();
      // Hidden here too, for a start of play that comes before the first frame.
      child->gameObject().SetActive(false);
      child->transform().SetLocalScale(platform::math::Vector3::zero());
      platform::tween::Kill(child->transform());
    }
    Run(std::move(wrappers), GetCancellationTokenOnDestroy()).Forget();
  }

  bool IsStarted() const { return started_; }

 private:
  std::vector<T*> Children() const {
    std::vector<T*> found;
    for (T* child : gameObject().template GetComponentsInChildren<T>(true))
      if (&child->gameObject() != &gameObject()) found.push_back(child);
    return found;
  }

  static platform::tasks::Task<> Run(std::vector<Wrapper<T>> wrappers, platform::tasks::CancellationToken token) {
    for (const Wrapper<T>& wrapper : wrappers) {
      T* child = wrapper.Behaviour.get();
      if (child == nullptr) continue;
      platform::engine::SceneObject& object = child->gameObject();
      object.SetActive(true);
      // A child authored at scale zero would never be seen: it grows to full size instead.
      const platform::math::Vector3 scale =
          wrapper.Scale.sqrMagnitude() == 0 ? platform::math::Vector3::one() : wrapper.Scale;
      platform::tween::DOScale(child->transform(), scale, kSpawnSequenceGrowDuration).SetLink(object);
      if (auto* collider = wrapper.Collider.get()) collider->SetEnabled(true);
      const platform::engine::Ref<platform::engine::SceneObject> shown(&object);
      auto gone = [shown] { return !shown.alive(); };
      platform::tasks::Task<> waiting = platform::tasks::WaitUntil(gone, token);
      try {
        co_await waiting;
      } catch (const platform::tasks::OperationCanceledError&) {
        co_return;
      }
    }
  }

  bool started_ = false;
};

/// A sequence of ball factories.
class SpawnPlayerFactorySequenceBehaviour : public SpawnSequenceBehaviour<PlayerFactoryObstacle> {
  TR_COMPONENT(SpawnPlayerFactorySequenceBehaviour, platform::engine::Behaviour)
};

/// A sequence of score targets.
class SpawnScoreSequenceBehaviour : public SpawnSequenceBehaviour<ScoreObstacle> {
  TR_COMPONENT(SpawnScoreSequenceBehaviour, platform::engine::Behaviour)
};

}  // namespace game::obstacles
