#pragma once
/// `CloneBooster`: the booster that copies the ball. Filled in later with the booster framework;
/// for now only the stream of the copies it made, which the level runtime takes up.

#include <vector>

#include "core/level/booster_base.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::level {

class PlayerBehaviour;

/// Copies the ball. The level adds every copy it announces to its balls.
class CloneBooster : public BaseBooster {
 public:
  /// The copies of each application, published once they exist (valid while the value is handled).
  platform::rx::Observable<std::vector<PlayerBehaviour*>> ClonesCreated() const { return clonesCreated.AsObservable(); }

 protected:
  platform::rx::Subject<std::vector<PlayerBehaviour*>> clonesCreated;
};

}  // namespace game::level
