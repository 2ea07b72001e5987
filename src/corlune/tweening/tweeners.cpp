/*
 * Builds the move, turn, scale, path and target-following animations of scene objects. Each
 * Animate gives the object its start value, kills the previous tween and stores the new one with
 * SetTweener, directly or through PlayWithDelay. That stored handle is what KillTweener acts on,
 * so a tween that was never stored could not be stopped by Stop or by disabling the component.
 */
#include "corlune/tweening/tweeners.h"

#include <memory>

#include "platform/core/log.h"

namespace corlune::tweening {

using platform::engine::Transform;
using platform::math::Vector3;
using platform::tween::Tween;
namespace tw = platform::tween;

// The kill comes with every stop, since a tween still running would move the object away from the
// value just reset.
void BaseTweenerBehaviour::Stop(bool withReset) {
  KillTweener();
  if (withReset) ResetValues();
}

Tween PositionTweener::Animate() {
  ResetValues();
  KillTweener();
  Transform& t = transform();
  return PlayWithDelay(isWorld ? tw::DOMove(t, endValue, duration) : tw::DOLocalMove(t, endValue, duration));
}

// The same flag must choose the space here and in Animate, or the start and end would be measured
// differently. Under an unrotated, unscaled parent at x = 10, a local start of x = 2 is world x =
// 12.
void PositionTweener::ResetValues() {
  if (isWorld) {
    transform().SetPosition(startValue);
  } else {
    transform().SetLocalPosition(startValue);
  }
}

Tween RotationTweener::Animate() {
  ResetValues();
  KillTweener();
  Transform& t = transform();
  return PlayWithDelay(isWorld ? tw::DORotate(t, endValue, duration, rotateMode)
                               : tw::DOLocalRotate(t, endValue, duration, rotateMode));
}

void RotationTweener::ResetValues() { transform().SetLocalEulerAngles(startValue); }

Tween ScaleTweener::Animate() {
  ResetValues();
  KillTweener();
  return PlayWithDelay(tw::DOScale(transform(), endValue, duration));
}

void ScaleTweener::ResetValues() { transform().SetLocalScale(startValue); }

// Builds one sequence of waits and eased legs. With duration 2, points waiting 0.5 and 1, and a
// delay of 0.25, one pass lasts 0.5 + 2 + 1 + 2 + 0.25 + 2 = 7.75.
Tween PathTweener::Animate() {
  ResetValues();
  KillTweener();
  Transform& t = transform();
  auto move = [&](const Vector3& to) { return Eased(isWorld ? tw::DOMove(t, to, duration) : tw::DOLocalMove(t, to, duration)); };
  auto sequence = tw::Sequence::Create();
  for (const Point& p : points) {
    const Transform* target = p.Transform();
    if (target == nullptr) {
      platform::core::Log::Warning("PathTweener on '" + name() + "': a path point has no transform; skipped");
      // Skipping before AppendInterval drops the point's wait along with its leg.
      continue;
    }
    sequence.AppendInterval(p.delay);
    // Target positions are read once, while the sequence is built, in the space the leg moves in.
    sequence.Append(move(isWorld ? target->position() : target->localPosition()));
  }
  sequence.AppendInterval(delay);
  sequence.Append(move(endValue));
  sequence.SetLoops(Loops(), loopType);
  SetTweener(sequence);
  return sequence;
}

void PathTweener::ResetValues() {
  if (isWorld) {
    transform().SetPosition(startValue);
  } else {
    transform().SetLocalPosition(startValue);
  }
}

Vector3 TargetPositionsTweener::PositionOf(const Transform& target) const {
  return isWorld ? target.position() : target.localPosition();
}

// The old tween is killed before the check, so a call that fails still ends the earlier animation.
Tween TargetPositionsTweener::Animate() {
  KillTweener();
  if (startValue.get() == nullptr || endValue.get() == nullptr) {
    platform::core::Log::Error("TargetPositionsTweener on '" + name() + "': the start or end transform is missing");
    return {};
  }
  ResetValues();
  Transform& t = transform();
  const Vector3 end = PositionOf(*endValue.get());
  Tween leg = Eased(isWorld ? tw::DOMove(t, end, duration) : tw::DOLocalMove(t, end, duration));
  leg.SetLoops(Loops(), loopType);
  // Re-aim after each loop at where the targets are now. The callback holds a weak handle to
  // this component, so a tween outliving it re-aims at nothing.
  platform::engine::Ref<TargetPositionsTweener> self(this);
  leg.OnStepComplete([self, leg]() mutable {
    TargetPositionsTweener* me = self.get();
    if (me == nullptr) return;
    const Transform* from = me->startValue.get();
    const Transform* to = me->endValue.get();
    if (from == nullptr || to == nullptr) return;
    leg.ChangeValues<Vector3>(me->PositionOf(*from), me->PositionOf(*to));
  });
  SetTweener(leg);
  return leg;
}

void TargetPositionsTweener::ResetValues() {
  const Transform* from = startValue.get();
  if (from == nullptr) return;
  if (isWorld) {
    transform().SetPosition(from->position());
  } else {
    transform().SetLocalPosition(from->localPosition());
  }
}

}  // namespace corlune::tweening
