/*
 * Builds tweens for colours, alphas, named floats and camera lenses. Each function supplies a
 * getter, a setter and its own name to `Member`, which passes them on to `detail::MemberTween`;
 * the value type is `Color` or `float`. The lambdas receive the target as an argument and capture
 * no reference to it.
 */
#include "platform/tween/render_tweens.h"

#include <utility>

#include "platform/tween/values.h"

namespace platform::tween {

using math::Color;

namespace {

// `T` is named by the caller and the other types are deduced, so `end` is converted to the tweened
// type at the call.
template <class T, class Target, class Get, class Set>
Tween Member(Target& target, Get get, Set set, T end, float duration, const char* what) {
  return detail::MemberTween<T>(target, std::move(get), std::move(set), std::move(end), duration, what);
}

}  // namespace

Tween DOColor(render::SpriteRenderer& renderer, const Color& end, float duration) {
  return Member<Color>(
      renderer, [](const render::SpriteRenderer& r) { return r.color; },
      [](render::SpriteRenderer& r, const Color& c) { r.color = c; }, end, duration, "DOColor");
}

// Writes alpha alone, so red, green and blue can be changed by something else meanwhile. `DOColor`
// writes all four channels, alpha included.
Tween DOFade(render::SpriteRenderer& renderer, float end, float duration) {
  return Member<float>(
      renderer, [](const render::SpriteRenderer& r) { return r.color.a; },
      [](render::SpriteRenderer& r, float a) { r.color.a = a; }, end, duration, "DOFade");
}

Tween DOColor(render::Material& material, const Color& end, float duration) {
  return Member<Color>(
      material, [](const render::Material& m) { return m.color; },
      [](render::Material& m, const Color& c) { m.color = c; }, end, duration, "DOColor");
}

Tween DOFade(render::Material& material, float end, float duration) {
  return Member<float>(
      material, [](const render::Material& m) { return m.color.a; },
      [](render::Material& m, float a) { m.color.a = a; }, end, duration, "DOFade");
}

// Both lambdas hold their own copy of `property`, since they run after this call has returned. The
// 0 passed to `GetFloat` is the start value for a property not set yet.
Tween DOFloat(render::Material& material, std::string property, float end, float duration) {
  return Member<float>(
      material, [property](const render::Material& m) { return m.GetFloat(property, 0); },
      [property](render::Material& m, float v) { m.SetFloat(property, v); }, end, duration, "DOFloat");
}

Tween DOFieldOfView(render::Camera& camera, float end, float duration) {
  return Member<float>(
      camera, [](const render::Camera& c) { return c.fieldOfView; },
      [](render::Camera& c, float v) { c.fieldOfView = v; }, end, duration, "DOFieldOfView");
}

Tween DOOrthoSize(render::Camera& camera, float end, float duration) {
  return Member<float>(
      camera, [](const render::Camera& c) { return c.orthographicSize; },
      [](render::Camera& c, float v) { c.orthographicSize = v; }, end, duration, "DOOrthoSize");
}

}  // namespace platform::tween
