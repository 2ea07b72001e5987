#pragma once
/// `IThemeReplaceable`: a table object that the table theme may replace by another object when
/// the level is set up. Whoever holds such an object (a hatch's reward) follows the replacement.

#include "platform/rx/observable.h"

namespace platform::engine {
class Behaviour;
}

namespace game::level {

class IThemeReplaceable {
 public:
  virtual ~IThemeReplaceable() = default;
  /// The one that stands for the object after each theme application: the new object's after a
  /// replacement, else this one.
  virtual platform::rx::Observable<IThemeReplaceable*> Replacements() const = 0;
  /// The component on the object (its object, transform and lifetime).
  virtual platform::engine::Behaviour& AsBehaviour() = 0;
};

}  // namespace game::level
