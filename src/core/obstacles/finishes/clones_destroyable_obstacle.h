#pragma once
/// `ClonesDestroyableObstacle`: a finish that only clones of the ball may empty. A clone spends
/// its score on it and is drawn in and destroyed; the main ball is drawn in and sent back.

#include <memory>

#include "core/obstacles/finishes/finish_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/rx/subject.h"

namespace game::obstacles {

/// The main ball hit a clones-only finish.
struct WrongCollision {
  friend bool operator==(const WrongCollision&, const WrongCollision&) = default;
};

class ClonesDestroyableObstacle : public BaseFinishObstacle, public virtual platform::rx::IObservable<WrongCollision> {
  TR_COMPONENT(ClonesDestroyableObstacle, BaseFinishObstacle)

 public:
  /// Real seconds after a bounce of the main ball during which it is ignored.
  static constexpr float PLAYERS_DELAY = 1.0f;

  using BaseFinishObstacle::Subscribe;

  void Start() override;
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<WrongCollision>> observer) override;
  platform::rx::Observable<WrongCollision> WrongStream() { return Observe<WrongCollision>(*this); }

  /// Where the balls are drawn to.
  platform::engine::Ref<platform::engine::Transform> playersPoint;
  /// Seconds a clone takes to be drawn in (the main ball's bounce takes as long, there and back).
  float moveCloneDuration = 0.5f;

  static void Fields(platform::engine::FieldList<ClonesDestroyableObstacle>& f) {
    f("playersPoint", &ClonesDestroyableObstacle::playersPoint);
    f("moveCloneDuration", &ClonesDestroyableObstacle::moveCloneDuration);
  }

 protected:
  void ApplyScore(int count, IBall* player) override;

  platform::rx::Subject<WrongCollision> wrongCollision;
  float lastPlayerCollision = 0;

 private:
  platform::math::Vector3 PointPosition() const;
};

}  // namespace game::obstacles
