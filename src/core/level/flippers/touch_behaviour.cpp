#include "core/level/flippers/touch_behaviour.h"

#include "platform/engine/application.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "utils/helpers/scene_extensions.h"

namespace game::level {

using platform::input::Finger;
using platform::input::Input;

LevelTouchBehaviour::~LevelTouchBehaviour() = default;

void LevelTouchBehaviour::Init() {
  if (platform::engine::Scene* scene = gameObject().scene()) {
    // Components that are touchable, found once: objects created later are not touched.
    for (platform::engine::Component* component :
         game::utils::SceneExtensions::FlattenScene<platform::engine::Component>(*scene)) {
      if (auto* touchable = dynamic_cast<ITouchable*>(component)) {
        touchMovables_.push_back({platform::engine::Ref<platform::engine::Component>(component), touchable});
      }
    }
  }
  fingerUp_ = platform::core::ScopedEventToken(Input::onFingerUp(), [this](const Finger& f) { OnFinger(f, false); });
  fingerDown_ =
      platform::core::ScopedEventToken(Input::onFingerDown(), [this](const Finger& f) { OnFinger(f, true); });
}

void LevelTouchBehaviour::OnFinger(const Finger& finger, bool isDown) {
  // A finger that began on a button belongs to the user interface, down and up alike.
  if (finger.startedOverGui) return;
  // The start decides the side, for the release too; the exact middle counts as left.
  const bool isRight = finger.startScreenPosition.x > static_cast<float>(platform::engine::Screen::width()) * 0.5f;
  Send(isDown, isRight);
  touch_.OnNext(LevelTouch{isDown, isRight});
}

void LevelTouchBehaviour::Send(bool isDown, bool isRight) {
  // A copy: a touchable may reach back into the level while it is told.
  const std::vector<Entry> entries = touchMovables_;
  for (const Entry& entry : entries) {
    if (entry.component.alive()) entry.touchable->Touch(isDown, isRight);
  }
}

void LevelTouchBehaviour::TouchesUp() {
  touch_.OnNext(LevelTouch{false, true});
  touch_.OnNext(LevelTouch{false, false});
  const std::vector<Entry> entries = touchMovables_;
  for (const Entry& entry : entries) {
    if (!entry.component.alive()) continue;
    entry.touchable->Touch(false, false);
    if (entry.component.alive()) entry.touchable->Touch(false, true);
  }
}

void LevelTouchBehaviour::Dispose() {
  fingerDown_.Reset();
  fingerUp_.Reset();
}

std::vector<ITouchable*> LevelTouchBehaviour::TouchMovables() const {
  std::vector<ITouchable*> out;
  for (const Entry& entry : touchMovables_)
    if (entry.component.alive()) out.push_back(entry.touchable);
  return out;
}

void LevelTouchBehaviour::OnDestroy() { Dispose(); }

}  // namespace game::level
