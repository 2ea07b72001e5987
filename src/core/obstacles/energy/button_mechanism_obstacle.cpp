/*
 * Toggles a switch and tells its listeners, its animator and its children. A contact passes
 * CanCollisionActivate first, and Activate then does the work in a fixed order.
 */
#include "core/obstacles/energy/button_mechanism_obstacle.h"

#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

namespace game::obstacles {

namespace math = platform::math;
namespace rx = platform::rx;

void ButtonMechanismObstacle::Start() { Activate(ActivateData(isPressed_)); }

void ButtonMechanismObstacle::Activate(const ActivateData& data) {
  if (isOnce && IsDisposed()) return;
  if (auto* a = animator.get()) a->SetBool(kIsPressed, data.IsEnable());
}

rx::Disposable ButtonMechanismObstacle::Subscribe(std::shared_ptr<rx::IObserver<ActivateData>> observer) {
  return activate.AsObservable().Subscribe(std::move(observer));
}

void ButtonMechanismObstacle::Activate() {
  isPressed_ = !isPressed_;
  const ActivateData data(isPressed_);
  activate.OnNext(data);
  Activate(data);
  Charge(*this);
  // Comes last because Activate(data) ignores a disposed once-only switch, so the animator would
  // miss the final state.
  if (isOnce) Dispose();
}

bool ButtonMechanismObstacle::IsFromActivatingSide(const math::Vector3& ballPosition) const {
  const math::Vector3 d = (transform().position() - ballPosition).normalized();
  const math::Vector3 up = transform().up() * (isPressed_ ? 1.0f : -1.0f);
  // The limit is compared with a cosine: an activateAngle of 90 gives 0.5, accepting balls within
  // 60 degrees of the axis. An unpressed switch takes them from its up side, a pressed one from
  // the opposite side.
  return math::Vector3::Dot(d, up) > activateAngle / 180.0f;
}

bool ButtonMechanismObstacle::CanCollisionActivate(const CollisionWrapper& contact) {
  if (!IsCharged()) return false;
  if (activateAngle <= 0) return true;
  platform::physics::Rigidbody* body = contact.Rigidbody();
  if (body == nullptr) return false;
  return IsFromActivatingSide(body->position());
}

}  // namespace game::obstacles
