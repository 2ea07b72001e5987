#pragma once
/// `LevelVisibilityEvents`: the streams of a renderer object becoming visible to some camera and
/// invisible to every camera. The level puts one on each ball's mesh to take balls that leave the
/// screen out of play and back in.

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace game::level {

/// Publishes its object's visibility changes (the object's renderer seen or unseen by every camera).
class LevelVisibilityEvents : public platform::engine::Behaviour {
  TR_COMPONENT(LevelVisibilityEvents, platform::engine::Behaviour)

 public:
  /// The object's events, adding the component when it has none yet.
  static LevelVisibilityEvents& Of(platform::engine::SceneObject& object) {
    if (auto* existing = object.GetComponent<LevelVisibilityEvents>()) return *existing;
    return *object.AddComponent<LevelVisibilityEvents>();
  }

  platform::rx::Observable<platform::rx::Unit> BecameVisible() const { return visible_.AsObservable(); }
  platform::rx::Observable<platform::rx::Unit> BecameInvisible() const { return invisible_.AsObservable(); }

  void OnBecameVisible() override { visible_.OnNext(platform::rx::Unit{}); }
  void OnBecameInvisible() override { invisible_.OnNext(platform::rx::Unit{}); }

 private:
  platform::rx::Subject<platform::rx::Unit> visible_;
  platform::rx::Subject<platform::rx::Unit> invisible_;
};

}  // namespace game::level
