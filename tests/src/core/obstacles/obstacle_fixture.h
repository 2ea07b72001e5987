#pragma once
// A headless engine over the game's assets with the SDK wrapper started and content whose
// settings each test chooses; a stand-in ball that records what score targets hand it; a probe
// obstacle that records every accepted contact; and helpers that place bodies and run time.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "screens/ad_break_layout.h"

namespace obstacles_test {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace rx = platform::rx;
using game::obstacles::CollisionType;
using game::obstacles::CollisionWrapper;
using game::obstacles::CompleteWrapper;
using platform::tasks::Task;

constexpr int kBallLayer = 9;

using game_test::SettingsFrom;

/// Stands in for the ball: keeps its score and counts the redraws.
class FakeBall : public engine::Behaviour, public game::obstacles::IScoreRenderer {
  TR_COMPONENT(FakeBall, platform::engine::Behaviour)

 public:
  rx::ReactiveProperty<int>& Score() override { return score; }
  void UpdateScore(int addScore, bool isWithNotify) override {
    added.push_back(addScore);
    notified.push_back(isWithNotify);
    score.SetValue(score.Value() + addScore);
  }
  void RenderScore() override { ++renders; }

  rx::ReactiveProperty<int> score;
  std::vector<int> added;
  std::vector<bool> notified;
  int renders = 0;
};

/// An obstacle that records each accepted contact with its kind, and the raw stream beside it.
class ProbeObstacle : public game::obstacles::BaseCollisionTriggeredObstacle {
  TR_COMPONENT(ProbeObstacle, game::obstacles::BaseCollisionTriggeredObstacle)

 public:
  using BaseCollisionTriggeredObstacle::Collision;

  struct Seen {
    CollisionType kind;
    CollisionWrapper record;
  };
  std::vector<Seen> seen;
  /// "raw" and "handler" in the order they happened.
  std::vector<std::string> order;
  std::function<void()> onHandled;

  void Awake() override {
    BaseCollisionTriggeredObstacle::Awake();
    rawSubscription_ = DetectCollision().Subscribe([this](const CollisionWrapper&) { order.push_back("raw"); });
  }
  void OnDestroy() override { rawSubscription_.Dispose(); }

  int Count(CollisionType kind) const {
    int n = 0;
    for (const auto& s : seen) n += s.kind == kind;
    return n;
  }

  /// Ends contact handling the way a destroyable target does: the group alone.
  void DisposeGroup() { collisionDisposable.Dispose(); }

  /// The contact record as the base builds it (for tests of the record).
  CollisionWrapper Wrapper(const physics::Collision* contact, physics::Rigidbody* body) { return GetWrapper(contact, body); }

 protected:
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override {
    order.push_back("handler");
    seen.push_back(Seen{currentCollisionType, collisionData});
    if (onHandled) onHandled();
  }

 private:
  rx::Disposable rawSubscription_;
};

/// A blocker that the test breaks by hand.
class HandBlocker final : public game::obstacles::IBlocker {
 public:
  rx::Disposable Subscribe(std::shared_ptr<rx::IObserver<CompleteWrapper>> observer) override {
    return complete.AsObservable().Subscribe(std::move(observer));
  }
  bool IsDisposed() const override { return disposed; }
  void Init(const game::obstacles::BlockerData& data) override { inits.push_back(data.TargetTransform()); }
  void Dispose() override {
    disposed = true;
    complete.OnNext(CompleteWrapper{});
  }

  bool disposed = false;
  std::vector<engine::Transform*> inits;
  rx::Subject<CompleteWrapper> complete;
};

/// A score target whose combo style the test picks and whose hit handler it may call directly.
class TestScoreObstacle : public game::obstacles::ScoreObstacle {
  TR_COMPONENT(TestScoreObstacle, game::obstacles::ScoreObstacle)

 public:
  using ScoreObstacle::Collision;
  void SetComboType(int value) { comboType_ = value; }
  void Hit(const CollisionWrapper& record) { Collision(record, CollisionType::TriggerEnter); }
  bool HasScoreRenderer() const { return hasScoreRenderer; }
};

/// The engine of one test, its own preference store, the SDK wrapper started and no content yet.
class ObstacleTest : public game_test::GameTest {
 protected:
  static constexpr float kFrame = kStep;

  void SetUp() override {
    StartGame({});
    game::obstacles::ScoreObstacle::ResetComboState();
    game::screens::AdBreakLayout::IsEnable().SetValue(false);
  }

  void TearDown() override {
    game::obstacles::ScoreObstacle::ResetComboState();
    game::screens::AdBreakLayout::IsEnable().SetValue(false);
    GameTest::TearDown();
  }

  /// A body on the ball's layer (no gravity) with a sphere and the stand-in ball.
  FakeBall* MakeBall(const math::Vector3& position, int layer = kBallLayer, float radius = 0.25f) {
    auto* object = engine::SceneObject::Create("Ball");
    object->SetLayer(layer);
    object->transform().SetPosition(position);
    auto* body = object->AddComponent<physics::Rigidbody>();
    body->SetUseGravity(false);
    object->AddComponent<physics::SphereCollider>()->SetRadius(radius);
    return object->AddComponent<FakeBall>();
  }

  /// An obstacle of type T on a box, solid or trigger, reacting to `kinds`.
  template <class T>
  T* MakeObstacle(const math::Vector3& position, const math::Vector3& size, bool trigger, CollisionType kinds,
                  const std::string& name = "Obstacle") {
    auto* object = engine::SceneObject::Create(name);
    object->SetLayer(15);
    object->transform().SetPosition(position);
    auto* box = object->AddComponent<physics::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    auto* obstacle = object->AddComponent<T>();
    obstacle->collisionType = kinds;
    return obstacle;
  }

};

}  // namespace obstacles_test
