/*
 * Moves and turns physics bodies by handing them a new target through `MovePosition` or
 * `MoveRotation`. Position tweens are a getter and a setter given to `detail::MakeLerp`, then
 * switched to the physics lane; rotation has its own tween class, which captures a start and works
 * out each turn from it. The position setters and the rotation step look the body up through a
 * `Ref` and do nothing once it is gone.
 */
#include "platform/tween/physics_tweens.h"

#include <memory>
#include <utility>

#include "platform/engine/ref.h"
#include "platform/tween/values.h"

namespace platform::tween {

using engine::Ref;
using math::Quaternion;
using math::Vector3;
using physics::Rigidbody;

namespace {

Tween OnPhysicsLane(Tween tween) { return tween.SetUpdate(UpdateLane::Physics); }

Tween AxisMove(Rigidbody& body, int axis, float end, float duration, bool snapping) {
  Ref<Rigidbody> ref(&body);
  return OnPhysicsLane(detail::MakeLerp<float>([ref, axis] { return ref->position()[axis]; },
                                               [ref, axis](const float& v) {
                                                 Rigidbody* b = ref.get();
                                                 if (b == nullptr) return;
                                                 // The whole position is read again at each step and
                                                 // one coordinate replaced, so separate x, y and z
                                                 // tweens can work on one body.
                                                 Vector3 p = b->position();
                                                 p[axis] = v;
                                                 b->MovePosition(p);
                                               },
                                               end, detail::CheckedDuration(duration, "Rigidbody tween"),
                                               body.Handle(), snapping));
}

/// Turns a body the shortest way; its values are Euler angles so it can be re-aimed like others.
class BodyRotationTween final : public detail::ValueTween<Vector3> {
 public:
  BodyRotationTween(Rigidbody& body, const Vector3& endValue, float seconds) : body_(&body) {
    end = endValue;
    duration = seconds;
    target = body.Handle();
    // Set here because `DORotate` hands this tween straight to the manager and does not pass
    // through `OnPhysicsLane`.
    lane = UpdateLane::Physics;
  }

 protected:
  Vector3 ReadStart() override { return body_->rotation().eulerAngles(); }
  void Capture() override {
    start = startOverride ? *startOverride : body_->rotation().eulerAngles();
    // Adds angle by angle: a start of (0, 90, 0) and a relative end of (0, 30, 0) give (0, 120,
    // 0).
    if (relative) end = start + end;
  }
  void Apply(const LegTime& time) override {
    Rigidbody* b = body_.get();
    if (b == nullptr) return;
    const Quaternion from = Quaternion::Euler(start);
    // Built so that `delta * from` is the end rotation; the order of the factors matters here and
    // in the last line.
    const Quaternion delta = Quaternion::Euler(end) * Quaternion::Inverse(from);
    float degrees = 0;
    Vector3 axis;
    delta.ToAngleAxis(degrees, axis);
    // Whole loops are added to the eased fraction: with a 90 degree turn, offset 1 and eased 0.5
    // give 135 degrees from the start.
    const double f = static_cast<double>(time.loopOffset) + time.eased;
    b->MoveRotation((Quaternion::AngleAxis(static_cast<float>(degrees * f), axis) * from).normalized());
  }

 private:
  Ref<Rigidbody> body_;
};

}  // namespace

Tween DOMove(Rigidbody& body, const Vector3& end, float duration, bool snapping) {
  Ref<Rigidbody> ref(&body);
  return OnPhysicsLane(detail::MakeLerp<Vector3>([ref] { return ref->position(); },
                                                 [ref](const Vector3& v) {
                                                   if (Rigidbody* b = ref.get()) b->MovePosition(v);
                                                 },
                                                 end, detail::CheckedDuration(duration, "Rigidbody tween"),
                                                 body.Handle(), snapping));
}

Tween DOMoveX(Rigidbody& body, float end, float duration, bool snapping) {
  return AxisMove(body, 0, end, duration, snapping);
}
Tween DOMoveY(Rigidbody& body, float end, float duration, bool snapping) {
  return AxisMove(body, 1, end, duration, snapping);
}
Tween DOMoveZ(Rigidbody& body, float end, float duration, bool snapping) {
  return AxisMove(body, 2, end, duration, snapping);
}

Tween DORotate(Rigidbody& body, const Vector3& end, float duration) {
  return Tween(TweenManager::Current().Add(
      std::make_unique<BodyRotationTween>(body, end, detail::CheckedDuration(duration, "Rigidbody tween"))));
}

}  // namespace platform::tween
