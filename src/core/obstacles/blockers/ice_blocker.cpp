/*
 * Puts one ice object on a target and passes its completion on as the lock's own. Init goes step
 * by step, and a step that yields nothing ends in Fail and Break, so a bad set-up leaves the
 * object unlocked instead of locked for good. Otherwise the ice's stream calls Break later.
 */
#include "core/obstacles/blockers/ice_blocker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/obstacles/blockers/ice_behaviour.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/streams.h"
#include "platform/engine/transform.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace rx = platform::rx;

rx::Disposable IceBlocker::Subscribe(std::shared_ptr<rx::IObserver<CompleteWrapper>> observer) {
  if (broken_) {
    // Broken before this subscriber came (or at once, for want of ice): tell it now.
    observer->OnNext(CompleteWrapper{});
    return rx::Disposable::Empty();
  }
  return complete.AsObservable().Subscribe(std::move(observer));
}

IceBehaviour* IceBlocker::Ice() const { return ice_.get(); }

void IceBlocker::Break() {
  if (broken_) return;
  // Both flags are set before the signal, so a subscriber that checks IsDisposed or subscribes
  // again from its callback sees the final state. Dispose sets only `isDisposed_`, so it does not
  // complete the stream.
  broken_ = true;
  isDisposed_ = true;
  complete.OnNext(CompleteWrapper{});
}

void IceBlocker::Fail(const std::string& why) {
  platform::core::Log::Error("IceBlocker: " + why + "; the lock is left open.");
  Break();
}

void IceBlocker::Init(const BlockerData& data) {
  if (ice_.assigned()) {
    platform::core::Log::Warning("IceBlocker: already put on an object; the second Init is ignored.");
    return;
  }
  engine::Transform* target = data.TargetTransform();
  if (target == nullptr) return Fail("there is no object to lock");
  const auto original = engine::Resources::Load<engine::Template>(ICE_PATH);
  if (!original) return Fail(std::string("the template \"") + ICE_PATH + "\" is missing");
  engine::SceneObject* made = nullptr;
  try {
    made = engine::Instantiate(*original, target);
  } catch (const std::exception& e) {
    return Fail(std::string("the template \"") + ICE_PATH + "\" could not be made: " + e.what());
  }
  if (made == nullptr) return Fail("the ice was gone as soon as it was made");
  auto* ice = made->GetComponent<IceBehaviour>();
  if (ice == nullptr) {
    // An object without the behaviour could never be broken, so it is not left on the target.
    engine::Destroy(*made);
    return Fail(std::string("the template \"") + ICE_PATH + "\" has no IceBehaviour");
  }
  made->transform().SetLocalPosition(platform::math::Vector3::zero());
  ice_ = ice;

  // The subscription must not keep the blocker alive. The blocker has to be owned by a shared
  // pointer, or this handle is empty and Break is never reached.
  const std::weak_ptr<IceBlocker> weak = weak_from_this();
  const rx::Disposable broken = ice->CompleteStream().Subscribe([weak](const CompleteWrapper&) {
    if (auto self = weak.lock()) self->Break();
  });
  engine::AddTo(broken, target->gameObject());
  // Replaces the count the ice took from its own template in Awake.
  ice->Init(std::max(DestroyCount, 1));
}

}  // namespace game::obstacles
