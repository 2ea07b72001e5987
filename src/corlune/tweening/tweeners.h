#pragma once
/// Tween components: a scene object's own move, rotation, scale, path or target-following
/// animation, set up in the scene file and played when enabled or by other code.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/math/curve.h"
#include "platform/math/math.h"
#include "platform/tween/tweens.h"

namespace corlune::tweening {

/// The base of every tween component: builds, keeps and stops one tween of its object.
class BaseTweenerBehaviour : public platform::engine::Behaviour {
  TR_COMPONENT(BaseTweenerBehaviour, platform::engine::Behaviour)

 public:
  /// Builds the animation, starts it, keeps it in Tweener() and returns it.
  virtual platform::tween::Tween Animate() = 0;
  /// Puts the start value on the object at once.
  virtual void ResetValues() = 0;
  /// Kills the tween where it is (its completion actions do not run); then resets on request.
  void Stop(bool withReset);

  /// Play when the component is enabled.
  bool IsOnEnable() const { return isOnEnable; }
  void SetIsOnEnable(bool value) { isOnEnable = value; }
  /// The tween of the latest Animate(); kept (inactive) after it ended or was killed.
  const platform::tween::Tween& Tweener() const { return tweener_; }

  static void Fields(platform::engine::FieldList<BaseTweenerBehaviour>& f) {
    f("isOnEnable", &BaseTweenerBehaviour::isOnEnable);
  }

 protected:
  void SetTweener(platform::tween::Tween tween) { tweener_ = tween; }
  /// Kills the current tween without completing it.
  void KillTweener() const { tweener_.Kill(false); }

  bool isOnEnable = true;

 private:
  platform::tween::Tween tweener_;
};

/// A tween component over values of type T, with the settings every tween component shares.
/// "startValue", "endValue", "delay" and "duration" are fields of these names, so theme code
/// reads and writes them by name on any tween component.
template <class T>
class TweenerBehaviour : public BaseTweenerBehaviour {
  TR_COMPONENT(TweenerBehaviour, BaseTweenerBehaviour)

 public:
  using BaseTweenerBehaviour::Animate;
  /// Sets both values, then plays.
  virtual platform::tween::Tween Animate(T sv, T ev) {
    startValue = std::move(sv);
    endValue = std::move(ev);
    return Animate();
  }

  void OnEnable() override { HandleEnable(); }
  void OnDisable() override { KillTweener(); }

  const T& StartValue() const { return startValue; }
  void SetStartValue(T value) { startValue = std::move(value); }
  const T& EndValue() const { return endValue; }
  void SetEndValue(T value) { endValue = std::move(value); }
  float Duration() const { return duration; }
  void SetDuration(float value) { duration = value; }
  float Delay() const { return delay; }
  void SetDelay(float value) { delay = value; }
  bool IsLoop() const { return isLoop; }
  void SetIsLoop(bool value) { isLoop = value; }
  int LoopsCount() const { return loopsCount; }
  void SetLoopsCount(int value) { loopsCount = value; }
  platform::tween::LoopType GetLoopType() const { return loopType; }
  void SetLoopType(platform::tween::LoopType value) { loopType = value; }
  const platform::math::AnimationCurve& Curve() const { return animationCurve; }
  void SetCurve(platform::math::AnimationCurve value) { animationCurve = std::move(value); }

  static void Fields(platform::engine::FieldList<TweenerBehaviour>& f) {
    f("startValue", &TweenerBehaviour::startValue);
    f("endValue", &TweenerBehaviour::endValue);
    f("duration", &TweenerBehaviour::duration);
    f("delay", &TweenerBehaviour::delay);
    f("isLoop", &TweenerBehaviour::isLoop);
    f("loopsCount", &TweenerBehaviour::loopsCount);
    f("loopType", &TweenerBehaviour::loopType);
    f("animationCurve", &TweenerBehaviour::animationCurve);
  }

 protected:
  virtual void HandleEnable() {
    if (isOnEnable) Animate();
  }
  /// -1 (endless) when looping, else the loop count.
  int Loops() const { return isLoop ? -1 : loopsCount; }
  /// The leg eased by the curve (a curve without keys leaves the library's ease).
  platform::tween::Tween Eased(platform::tween::Tween leg) const {
    if (!animationCurve.keys.empty()) leg.SetEase(animationCurve);
    return leg;
  }
  /// A sequence of the delay and the leg, with the loops; kept as Tweener().
  platform::tween::Tween PlayWithDelay(platform::tween::Tween leg) {
    auto sequence = platform::tween::Sequence::Create();
    sequence.AppendInterval(delay);
    sequence.Append(Eased(leg));
    sequence.SetLoops(Loops(), loopType);
    SetTweener(sequence);
    return sequence;
  }

  T startValue{};
  T endValue{};
  float duration = 0;
  float delay = 0;
  bool isLoop = true;
  int loopsCount = 0;
  platform::tween::LoopType loopType = platform::tween::LoopType::Yoyo;
  platform::math::AnimationCurve animationCurve{{platform::math::Keyframe(0, 0, 0, 0), platform::math::Keyframe(1, 1, 0, 0)}};
};

/// Moves the world (isWorld) or local position from startValue to endValue.
class PositionTweener : public TweenerBehaviour<platform::math::Vector3> {
  TR_COMPONENT(PositionTweener, TweenerBehaviour<platform::math::Vector3>)

 public:
  using TweenerBehaviour::Animate;
  platform::tween::Tween Animate() override;
  void ResetValues() override;
  bool isWorld = false;  ///< animate the world position instead of the local one
  static void Fields(platform::engine::FieldList<PositionTweener>& f) { f("isWorld", &PositionTweener::isWorld); }
};

/// Turns the object to the Euler angles endValue, in world (isWorld) or local space.
class RotationTweener : public TweenerBehaviour<platform::math::Vector3> {
  TR_COMPONENT(RotationTweener, TweenerBehaviour<platform::math::Vector3>)

 public:
  using TweenerBehaviour::Animate;
  platform::tween::Tween Animate() override;
  /// Sets the local Euler angles, also when the leg turns in world space.
  void ResetValues() override;
  bool isWorld = false;                                                  ///< rotate in world space
  platform::tween::RotateMode rotateMode = platform::tween::RotateMode::Fast;  ///< how endValue is read
  static void Fields(platform::engine::FieldList<RotationTweener>& f) {
    f("isWorld", &RotationTweener::isWorld);
    f("rotateMode", &RotationTweener::rotateMode);
  }
};

/// Scales the local scale from startValue to endValue.
class ScaleTweener : public TweenerBehaviour<platform::math::Vector3> {
  TR_COMPONENT(ScaleTweener, TweenerBehaviour<platform::math::Vector3>)

 public:
  using TweenerBehaviour::Animate;
  platform::tween::Tween Animate() override;
  void ResetValues() override;
};

/// Moves through the positions of a list of transforms, then to endValue; one leg of
/// `duration` per point, each after its own wait.
class PathTweener : public TweenerBehaviour<platform::math::Vector3> {
  TR_COMPONENT(PathTweener, TweenerBehaviour<platform::math::Vector3>)

 public:
  /// One stop of the path and the wait before the leg that goes to it.
  struct Point {
    platform::engine::Ref<platform::engine::Transform> point;
    float delay = 0;
    platform::engine::Transform* Transform() const { return point.get(); }
    float Delay() const { return delay; }
    static void Fields(platform::engine::FieldList<Point>& f) {
      f("point", &Point::point);
      f("delay", &Point::delay);
    }
  };

  using TweenerBehaviour::Animate;
  /// A point whose transform is missing is skipped with a warning.
  platform::tween::Tween Animate() override;
  void ResetValues() override;
  std::vector<Point> points;  ///< the stops, in order
  bool isWorld = false;       ///< world positions instead of local ones
  static void Fields(platform::engine::FieldList<PathTweener>& f) {
    f("points", &PathTweener::points);
    f("isWorld", &PathTweener::isWorld);
  }
};

/// Moves between the current positions of two transforms, re-aiming at each loop so it
/// follows targets that move. Has no delay.
class TargetPositionsTweener : public TweenerBehaviour<platform::engine::Ref<platform::engine::Transform>> {
  TR_COMPONENT(TargetPositionsTweener, TweenerBehaviour<platform::engine::Ref<platform::engine::Transform>>)

 public:
  using TweenerBehaviour::Animate;
  /// With a missing start or end transform: logs an error and returns no tween.
  platform::tween::Tween Animate() override;
  void ResetValues() override;
  bool isWorld = false;  ///< world positions instead of local ones
  static void Fields(platform::engine::FieldList<TargetPositionsTweener>& f) {
    f("isWorld", &TargetPositionsTweener::isWorld);
  }

 private:
  platform::math::Vector3 PositionOf(const platform::engine::Transform& target) const;
};

}  // namespace corlune::tweening
