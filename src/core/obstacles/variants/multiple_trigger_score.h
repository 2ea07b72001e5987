#pragma once
/// `MultipleTriggerScore`: a score target that scores once when the ball passes a row of
/// trigger volumes in order, from the first to the last or from the last to the first.

#include <limits>
#include <vector>

#include "core/obstacles/base/score_obstacle.h"
#include "platform/physics/collider.h"

namespace game::obstacles {

/// An ordered multi-trigger. Every entry of a row publishes a `MultipleCollision` with the index
/// the row expected and whether it completed it; a completed row scores once as a plain target
/// hit. An entry into the wrong volume ends the row (its record has the expected index and is
/// not the last) and does not start a new one. It takes trigger entries of its volumes only.
class MultipleTriggerScore : public ScoreObstacle,
                             public IStartInitialized,
                             public virtual platform::rx::IObservable<MultipleCollision> {
  TR_COMPONENT(MultipleTriggerScore, ScoreObstacle)

 public:
  /// No row in progress.
  static constexpr int NO_ROW = std::numeric_limits<int>::max();

  using ScoreObstacle::Init;
  using ScoreObstacle::Subscribe;

  /// Creation set-up: the entries of every volume of `triggers`; no solid contacts.
  void Awake() override;
  /// Start of play: the floating score text faces the level camera.
  void Init(const InitializedWrapper& wrapper) override;
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<MultipleCollision>> observer) override;
  platform::rx::Observable<MultipleCollision> MultipleStream() { return Observe<MultipleCollision>(*this); }

  /// Contacts come from the volumes' entries only.
  bool HasCollision() const override { return inTriggerEntry_; }

  /// The index the row in progress expects next, or `NO_ROW`.
  int TriggeredIndex() const { return triggeredIndex; }

  /// The trigger volumes in the order a row passes them.
  std::vector<platform::engine::Ref<platform::physics::Collider>> triggers;

  static void Fields(platform::engine::FieldList<MultipleTriggerScore>& f) {
    f("triggers", &MultipleTriggerScore::triggers);
  }

 protected:
  using ScoreObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  platform::rx::Subject<MultipleCollision> multipleCollision;
  platform::engine::Ref<platform::physics::Collider> lastTriggered;
  int triggeredIndex = NO_ROW;
  bool isUpIndex = true;

 private:
  void Entered(platform::physics::Collider* volume, platform::physics::Collider& other);
  int IndexOf(const platform::physics::Collider* volume) const;
  bool inTriggerEntry_ = false;
  bool triggersSetUp_ = false;
};

}  // namespace game::obstacles
