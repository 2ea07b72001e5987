#pragma once
/// `LevelTouchBehaviour`: the level's one touch dispatcher. It turns finger-down and finger-up
/// events into `ITouchable::Touch` calls on every touchable object of its scene and publishes
/// the same facts as a `LevelTouch` stream.

#include <vector>

#include "core/level/flippers/touchable.h"
#include "platform/core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/input/input.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::level {

/// The level runtime adds it to its own object, calls `Init` during set-up, `TouchesUp` and
/// `Dispose` at completion.
class LevelTouchBehaviour : public platform::engine::Behaviour, public platform::rx::IDisposable {
  TR_COMPONENT(LevelTouchBehaviour, platform::engine::Behaviour)

 public:
  LevelTouchBehaviour() = default;
  ~LevelTouchBehaviour() override;

  /// Appends every touchable component under every root object of this component's scene
  /// (inactive objects included) and starts listening to fingers. A second call appends them
  /// again (and still listens only once).
  void Init();
  /// The published touches; never completes.
  platform::rx::Observable<LevelTouch> Touch() const { return touch_.AsObservable(); }
  /// Releases everything: publishes (up, right) then (up, left), and sends every touchable
  /// `Touch(false, false)` then `Touch(false, true)`, whether or not a finger is down.
  void TouchesUp();
  /// Stops listening to fingers. Destroying the component does the same.
  void Dispose() override;

  /// The touchables found by `Init` that still exist, in the order found.
  std::vector<ITouchable*> TouchMovables() const;

  void OnDestroy() override;

 private:
  struct Entry {
    platform::engine::Ref<platform::engine::Component> component;  // dead once it is destroyed
    ITouchable* touchable = nullptr;
  };
  void OnFinger(const platform::input::Finger& finger, bool isDown);
  void Send(bool isDown, bool isRight);

  std::vector<Entry> touchMovables_;
  platform::rx::Subject<LevelTouch> touch_;
  platform::core::ScopedEventToken fingerDown_;
  platform::core::ScopedEventToken fingerUp_;
};

}  // namespace game::level
