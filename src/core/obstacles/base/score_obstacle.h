#pragma once
/// `ScoreObstacle`: the basic score target, whose hits add its score to the ball, and the combo
/// that quick hits on any score targets build (one combo for the whole process).

#include <memory>
#include <optional>

#include "core/table/level_records.h"
#include "core/obstacles/base/base_collision_obstacle.h"
#include "core/table/combo_wrapper.h"
#include "platform/rx/reactive_property.h"
#include "platform/tween/tween.h"

namespace game::meta {
class Settings;
}

namespace game::obstacles {

/// A score target. Its own hit stream (what `Subscribe(IObserver<CollisionWrapper>)` hands out)
/// carries the score each hit added, or no argument on a combo hit, which the combo stream shows.
class ScoreObstacle : public BaseCollisionTriggeredObstacle,
                      public virtual IScore,
                      public virtual platform::rx::IObservable<level::ScoreData>,
                      public virtual platform::rx::IObservable<ComboWrapper> {
  TR_COMPONENT(ScoreObstacle, BaseCollisionTriggeredObstacle)

 public:
  /// Seconds a combo window of the simple style stays open, from its start.
  static constexpr float COLLECT_TIME_COMBO = 2.0f;
  /// Hits in one window that make a combo hit.
  static constexpr int COUNT_COLLECTS_COMBO = 3;

  /// What one hit yields from the combo: the score factor, the combo progress and whether the
  /// hit is a combo hit.
  struct ComboResult {
    float Factor = 1;
    float Progress = 1;
    bool IsCombo = false;
  };

  using BaseCollisionObstacle::Subscribe;

  /// The target's score.
  platform::rx::ReactiveProperty<int>& Score() override { return scoreProperty_; }
  /// The target's annotated hits (not the raw contact stream).
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) override;
  /// Every value of the score, the current one first, as (previous handed-out value, value).
  virtual platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<level::ScoreData>> observer) override;
  /// The combo hits.
  virtual platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ComboWrapper>> observer) override;

  /// Streams over the Subscribe operations, for operators.
  platform::rx::Observable<level::ScoreData> ScoreDataStream() { return Observe<level::ScoreData>(*this); }
  platform::rx::Observable<ComboWrapper> ComboStream() { return Observe<ComboWrapper>(*this); }

  /// Whether hits on this target take part in the combo.
  virtual bool HasCombo() const { return hasCombo; }
  bool IsTube() const { return isTube; }
  bool HasCoinChance() const { return hasCoinChance; }
  /// False while the target must ignore hits (a spawner taking it back).
  bool IsCanCollision() const { return isCanCollision_; }
  void SetIsCanCollision(bool value) { isCanCollision_ = value; }
  /// The combo style read at the first frame (0 before it).
  int ComboType() const { return comboType_; }

  /// Creation set-up of the base, and the score taken from the scene's value.
  void Awake() override;
  /// First-frame set-up: the floating-score view, the combo display and the combo style.
  void Start() override;
  void OnAfterDeserialize() override;

  /// The setter of the time-scale ease: while an advertisement break is on, kills the ease and
  /// leaves the time scale alone; otherwise sets it.
  static void SetTimeScaleValue(float value);

  /// The process-wide combo state, shared by every target and kept across levels.
  static platform::rx::ReactiveProperty<int>& CountCollects();
  static int CountComboProgress();
  static float CollectTimes();
  static const platform::tween::Tween& TimeScaleTween();
  /// Puts the combo state back to its start (for tools and tests; the game never resets it).
  static void ResetComboState();

  /// The score the target starts with (the scene's value); `Score()` holds it from then on.
  int score = 0;
  bool hasCombo = false;
  bool isTube = false;
  bool hasCoinChance = false;

  static void Fields(platform::engine::FieldList<ScoreObstacle>& f) {
    f("score", &ScoreObstacle::score);
    f("hasCombo", &ScoreObstacle::hasCombo);
    f("isTube", &ScoreObstacle::isTube);
    f("HasCoinChance", &ScoreObstacle::hasCoinChance);
  }

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  /// The base record with the current score as its argument.
  CollisionWrapper GetWrapper(const platform::physics::Collision* contact, platform::physics::Rigidbody* body) override;
  /// A hit: the combo step, the annotated record, then the ball's score.
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

  /// The combo step of one hit by `player`: counts, publishes the combo hit and returns the factor.
  ComboResult TryCollectCombo(platform::engine::Transform* player, const platform::physics::Collision* contact);

  ComboResult SimpleCombo();
  ComboResult ComboWithProgress();
  ComboResult ComboWithProgressAndTimeScale();
  ComboResult VoskCombo();

  /// Sets the time scale by the combo's progress and eases it back to 1 in unscaled time.
  static void SlowMotion(float progress);

  platform::rx::Subject<CollisionWrapper> hitSubject;
  platform::rx::Subject<ComboWrapper> combo;
  bool hasScoreRenderer = false;
  int comboType_ = 0;
  int previousValue = 0;

 private:
  platform::rx::ReactiveProperty<int> scoreProperty_;
  bool scoreTaken_ = false;
  bool isCanCollision_ = true;
};

}  // namespace game::obstacles
