#pragma once
/// `CloneBooster`: the booster that copies the ball with the top score. The level adds every
/// copy it announces to its balls; obstacles and the advertisement-break notice apply it too.

#include <memory>
#include <vector>

#include "core/table/booster_base.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/math.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::level {

class PlayerBehaviour;

/// Copies the ball. Completes once every copy made so far (and not cleared) is gone.
class CloneBooster : public BaseBooster {
  TR_TYPE(CloneBooster, BaseBooster)

 public:
  CloneBooster();
  ~CloneBooster() override;

  /// Copies the visible ball with the highest score (the first found of equal scores); nothing
  /// without a visible ball. Returns 0.
  float Apply() override;
  /// Destroys every copy that still exists and forgets them; the completion follows from their
  /// destruction.
  void Cancel() override;

  /// Makes `countClones` copies of `source`, each pushed away from `position`; the copies get
  /// score 0 with `hasNullify`, else the source's score.
  void CreateClones(PlayerBehaviour* source, const platform::math::Vector3& position, bool hasNullify);

  /// The copies of each application, published once they exist (valid while the value is handled).
  platform::rx::Observable<std::vector<PlayerBehaviour*>> ClonesCreated() const { return clonesCreated.AsObservable(); }
  /// The copies made so far and not yet cleared (destroyed ones read as dead handles).
  const std::vector<platform::engine::Ref<platform::engine::SceneObject>>& Clones() const { return clones; }

  // ---- set on the asset ----
  int countClones = 2;

  static void Fields(platform::engine::FieldList<CloneBooster>& f) { f("countClones", &CloneBooster::countClones); }

 protected:
  platform::rx::Subject<std::vector<PlayerBehaviour*>> clonesCreated;

 private:
  /// Publishes the completion once every live copy of `watched` has been destroyed.
  void WatchDestruction(const std::vector<platform::engine::Ref<platform::engine::SceneObject>>& watched);

  std::vector<platform::engine::Ref<platform::engine::SceneObject>> clones;
  std::shared_ptr<platform::rx::CompositeDisposable> disposable;
};

}  // namespace game::level
