#pragma once
/// Tweens of UI targets: anchored positions and sizes of rects, graphic colours and fades,
/// canvas-group alpha, image fill and slider value. Each tween has its component as target and
/// dies with it. (A RectTransform is a Transform, so the transform tweens apply to it as well.)

#include "platform/math/math.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace platform::tween {

/// Moves a rect's anchored position. With `snapping` each coordinate is rounded.
Tween DOAnchorPos(ui::RectTransform& rect, const math::Vector2& end, float duration, bool snapping = false);
/// Moves one coordinate of the anchored position, leaving the other to whoever else moves it.
Tween DOAnchorPosX(ui::RectTransform& rect, float end, float duration, bool snapping = false);
Tween DOAnchorPosY(ui::RectTransform& rect, float end, float duration, bool snapping = false);
/// Resizes a rect's size delta.
Tween DOSizeDelta(ui::RectTransform& rect, const math::Vector2& end, float duration, bool snapping = false);

/// Tints a graphic (an image, a text) to `end`.
Tween DOColor(ui::Graphic& graphic, const math::Color& end, float duration);
/// Fades a graphic's alpha to `end`, keeping its colour.
Tween DOFade(ui::Graphic& graphic, float end, float duration);
/// Fades a canvas group (and so its whole subtree) to `end`.
Tween DOFade(ui::CanvasGroup& group, float end, float duration);
/// Tweens an image's fill amount (0 to 1).
Tween DOFillAmount(ui::Image& image, float end, float duration);
/// Tweens a slider's value (clamped by the slider, which also notifies its listeners). With
/// `snapping` the value is rounded at each step.
Tween DOValue(ui::Slider& slider, float end, float duration, bool snapping = false);

}  // namespace platform::tween
