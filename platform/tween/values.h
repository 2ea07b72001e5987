#pragma once
/// Tweens of any value through a getter and a setter (`To`), and custom value plug-ins for
/// values that do not simply interpolate (a sprite stepped along a list of sprites).

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/tween/core.h"
#include "platform/tween/manager.h"
#include "platform/tween/tween.h"

namespace platform::tween {

/// How a tween of a custom value reads its start and what it writes at each moment. `Value` is
/// what the getter and setter handle; `Stored` is what the tween keeps as start and end (they
/// may differ: a sprite is written, a list of sprites is stored). Plug-ins are shared and must
/// not keep per-tween state.
template <class Value, class Stored = Value>
class ValuePlugin {
 public:
  virtual ~ValuePlugin() = default;
  /// The stored start, from what the getter reads when the leg begins and the tween's end.
  virtual Stored StartFrom(const Value& current, const Stored& end) const = 0;
  /// The end of a relative tween (SetRelative) from its start and the end as given. By default
  /// relative ends mean nothing to a plug-in and the end is used as given.
  virtual Stored RelativeEnd(const Stored& start, const Stored& end) const {
    (void)start;
    return end;
  }
  /// The value to write at this moment of the leg (`time.eased` carries the tween's ease; a
  /// plug-in may ignore it and step by `time.elapsed` instead).
  virtual Value Evaluate(const Stored& start, const Stored& end, const LegTime& time) const = 0;
};

namespace detail {

/// Arithmetic of the built-in tweenable values.
template <class T>
struct ValueMath {
  static T At(const T& start, const T& end, double fraction) {
    return start + (end - start) * static_cast<float>(fraction);
  }
  static T Add(const T& a, const T& b) { return a + b; }
  static T Round(const T& value);
};
template <>
inline float ValueMath<float>::Round(const float& value) { return math::Mathf::Round(value); }
template <>
inline math::Vector2 ValueMath<math::Vector2>::Round(const math::Vector2& v) {
  return {math::Mathf::Round(v.x), math::Mathf::Round(v.y)};
}
template <>
inline math::Vector3 ValueMath<math::Vector3>::Round(const math::Vector3& v) {
  return {math::Mathf::Round(v.x), math::Mathf::Round(v.y), math::Mathf::Round(v.z)};
}
template <>
inline math::Vector4 ValueMath<math::Vector4>::Round(const math::Vector4& v) {
  return {math::Mathf::Round(v.x), math::Mathf::Round(v.y), math::Mathf::Round(v.z), math::Mathf::Round(v.w)};
}
template <>
inline math::Color ValueMath<math::Color>::Round(const math::Color& c) { return c; }
/// Integers interpolate as real numbers and round to the nearest (halves to even).
template <>
struct ValueMath<int> {
  static int At(int start, int end, double fraction) {
    return math::Mathf::RoundToInt(static_cast<float>(start + (static_cast<double>(end) - start) * fraction));
  }
  static int Add(int a, int b) { return a + b; }
  static int Round(int value) { return value; }
};

/// The value types `To` interpolates by itself.
template <class T>
concept Interpolated = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, math::Vector2> ||
                       std::same_as<T, math::Vector3> || std::same_as<T, math::Vector4> ||
                       std::same_as<T, math::Color>;

/// A value read by a getter and written by a setter, moving in a straight line from start to end.
template <class T>
class LerpTween final : public ValueTween<T> {
 public:
  LerpTween(std::function<T()> getter, std::function<void(const T&)> setter, T endValue, float seconds)
      : getter_(std::move(getter)), setter_(std::move(setter)) {
    this->end = std::move(endValue);
    this->duration = seconds;
  }

  bool snapping = false;  ///< round every written component to a whole number
  /// When set, the end is this function of the start, computed when the leg begins (a move
  /// along the object's own axis, which is only known then).
  std::function<T(const T& start)> endFromStart;

 protected:
  T ReadStart() override { return getter_(); }
  void Capture() override {
    this->start = this->startOverride ? *this->startOverride : getter_();
    if (endFromStart) {
      this->end = endFromStart(this->start);
    } else if (this->relative) {
      this->end = ValueMath<T>::Add(this->start, this->end);
    }
  }
  void Apply(const LegTime& time) override {
    T value = ValueMath<T>::At(this->start, this->end, static_cast<double>(time.loopOffset) + time.eased);
    if (snapping) value = ValueMath<T>::Round(value);
    setter_(value);
  }

 private:
  std::function<T()> getter_;
  std::function<void(const T&)> setter_;
};

/// A value written through a plug-in.
template <class Value, class Stored>
class PluginTween final : public ValueTween<Stored> {
 public:
  PluginTween(std::shared_ptr<const ValuePlugin<Value, Stored>> plugin, std::function<Value()> getter,
              std::function<void(const Value&)> setter, Stored endValue, float seconds)
      : plugin_(std::move(plugin)), getter_(std::move(getter)), setter_(std::move(setter)) {
    this->end = std::move(endValue);
    this->duration = seconds;
  }

 protected:
  Stored ReadStart() override { return plugin_->StartFrom(getter_(), this->end); }
  void Capture() override {
    this->start = this->startOverride ? *this->startOverride : plugin_->StartFrom(getter_(), this->end);
    if (this->relative) this->end = plugin_->RelativeEnd(this->start, this->end);
  }
  void Apply(const LegTime& time) override { setter_(plugin_->Evaluate(this->start, this->end, time)); }

 private:
  std::shared_ptr<const ValuePlugin<Value, Stored>> plugin_;
  std::function<Value()> getter_;
  std::function<void(const Value&)> setter_;
};

/// Makes a value tween in the running engine and returns its handle.
template <class T>
Tween MakeLerp(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration,
               engine::ObjectHandle target = {}, bool snapping = false) {
  auto core = std::make_unique<LerpTween<T>>(std::move(getter), std::move(setter), std::move(end), duration);
  core->target = target;
  core->snapping = snapping;
  return Tween(TweenManager::Current().Add(std::move(core)));
}

/// Checks a duration given by a caller; a negative or NaN one is reported and taken as 0.
float CheckedDuration(float seconds, const char* what);

/// A tween of one value of an engine object (a component, a material), read with `get` and
/// written with `set`; the object is the tween's target and is never touched once gone.
template <class T, class Target, class Get, class Set>
Tween MemberTween(Target& target, Get get, Set set, T end, float duration, const char* what, bool snapping = false) {
  engine::Ref<Target> ref(&target);
  return MakeLerp<T>([ref, get] { return get(*ref); },
                     [ref, set](const T& v) {
                       if (Target* t = ref.get()) set(*t, v);
                     },
                     std::move(end), CheckedDuration(duration, what), target.Handle(), snapping);
}

}  // namespace detail

/// A tween of any float, int, Vector2, Vector3, Vector4 or Color from what `getter` returns when
/// the leg begins to `end` over `duration` seconds, written through `setter` at every step. The
/// value type is the getter's return type. Without a target (SetTarget) the getter and setter
/// must stay safe to call for the tween's whole life; one that throws ends the tween.
template <class Getter, class Setter>
  requires detail::Interpolated<std::remove_cvref_t<std::invoke_result_t<Getter&>>> &&
           std::invocable<Setter&, std::remove_cvref_t<std::invoke_result_t<Getter&>>>
Tween To(Getter getter, Setter setter, std::type_identity_t<std::remove_cvref_t<std::invoke_result_t<Getter&>>> end,
         float duration) {
  using T = std::remove_cvref_t<std::invoke_result_t<Getter&>>;
  return detail::MakeLerp<T>(std::function<T()>(std::move(getter)),
                             std::function<void(const T&)>([set = std::move(setter)](const T& v) mutable { set(v); }),
                             std::move(end), detail::CheckedDuration(duration, "To"));
}

/// A tween of a custom value written through `plugin`: from what `getter` returns when the leg
/// begins (turned into a stored start by the plug-in) to `end` over `duration` seconds.
template <class Value, class Stored>
Tween To(std::shared_ptr<const ValuePlugin<Value, Stored>> plugin, std::function<Value()> getter,
         std::function<void(const Value&)> setter, Stored end, float duration) {
  if (!plugin || !getter || !setter) throw std::invalid_argument("To: the plug-in, getter and setter must all be given");
  auto core = std::make_unique<detail::PluginTween<Value, Stored>>(std::move(plugin), std::move(getter), std::move(setter),
                                                                    std::move(end), detail::CheckedDuration(duration, "To"));
  return Tween(TweenManager::Current().Add(std::move(core)));
}

}  // namespace platform::tween
