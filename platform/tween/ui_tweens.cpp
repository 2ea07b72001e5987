/*
 * Builds UI tweens by handing MemberTween a small getter and setter for one property of a
 * component. The getter runs when a leg begins, so a tween starts from the value found then, not
 * the one at the call. At each step the setter receives the interpolated value, and the write is
 * skipped once the component is gone. The name passed along labels the log message for a bad
 * duration.
 */
#include "platform/tween/ui_tweens.h"

#include "platform/tween/values.h"

namespace platform::tween {

using math::Color;
using math::Vector2;

Tween DOAnchorPos(ui::RectTransform& rect, const Vector2& end, float duration, bool snapping) {
  return detail::MemberTween<Vector2>(
      rect, [](const ui::RectTransform& r) { return r.anchoredPosition(); },
      [](ui::RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); }, end, duration, "DOAnchorPos", snapping);
}

Tween DOAnchorPosX(ui::RectTransform& rect, float end, float duration, bool snapping) {
  // The setter reads y afresh at each write instead of keeping it from the start, so an x tween
  // and a y tween can run on the same rect without undoing each other.
  return detail::MemberTween<float>(
      rect, [](const ui::RectTransform& r) { return r.anchoredPosition().x; },
      [](ui::RectTransform& r, float x) { r.SetAnchoredPosition({x, r.anchoredPosition().y}); }, end, duration,
      "DOAnchorPosX", snapping);
}

Tween DOAnchorPosY(ui::RectTransform& rect, float end, float duration, bool snapping) {
  return detail::MemberTween<float>(
      rect, [](const ui::RectTransform& r) { return r.anchoredPosition().y; },
      [](ui::RectTransform& r, float y) { r.SetAnchoredPosition({r.anchoredPosition().x, y}); }, end, duration,
      "DOAnchorPosY", snapping);
}

Tween DOSizeDelta(ui::RectTransform& rect, const Vector2& end, float duration, bool snapping) {
  // Snapping rounds the value interpolated from start and end at each step, so errors do not add
  // up: from 0 to 10, a fraction of 0.26 gives 2.6 and writes 3.
  return detail::MemberTween<Vector2>(
      rect, [](const ui::RectTransform& r) { return r.sizeDelta(); },
      [](ui::RectTransform& r, const Vector2& v) { r.SetSizeDelta(v); }, end, duration, "DOSizeDelta", snapping);
}

Tween DOColor(ui::Graphic& graphic, const Color& end, float duration) {
  return detail::MemberTween<Color>(
      graphic, [](const ui::Graphic& g) { return g.color(); }, [](ui::Graphic& g, const Color& c) { g.SetColor(c); },
      end, duration, "DOColor");
}

Tween DOFade(ui::Graphic& graphic, float end, float duration) {
  return detail::MemberTween<float>(
      graphic, [](const ui::Graphic& g) { return g.color().a; },
      [](ui::Graphic& g, float a) {
        // Starts from the colour as it is now, so changes made to red, green or blue during the
        // fade survive.
        Color c = g.color();
        c.a = a;
        g.SetColor(c);
      },
      end, duration, "DOFade");
}

Tween DOFade(ui::CanvasGroup& group, float end, float duration) {
  // SetAlpha clamps, so an ease that overshoots to 1.2 still writes 1.
  return detail::MemberTween<float>(
      group, [](const ui::CanvasGroup& g) { return g.alpha(); }, [](ui::CanvasGroup& g, float a) { g.SetAlpha(a); },
      end, duration, "DOFade");
}

Tween DOFillAmount(ui::Image& image, float end, float duration) {
  return detail::MemberTween<float>(
      image, [](const ui::Image& i) { return i.fillAmount(); }, [](ui::Image& i, float v) { i.SetFillAmount(v); },
      end, duration, "DOFillAmount");
}

Tween DOValue(ui::Slider& slider, float end, float duration, bool snapping) {
  return detail::MemberTween<float>(
      slider, [](const ui::Slider& s) { return s.value(); }, [](ui::Slider& s, float v) { s.SetValue(v); }, end,
      duration, "DOValue", snapping);
}

}  // namespace platform::tween
