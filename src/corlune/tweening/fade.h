#pragma once
/// Fades of UI objects through their canvas group, fades of single images, and a counter that
/// tweens the number a UI text shows.

#include <initializer_list>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace corlune::tweening {

/// Showing and hiding UI objects: canvas groups fade over DefaultDelay, objects without one are
/// switched on or off. Null pointers count as missing and are skipped. The tweens keep the
/// library's defaults; callers may switch them to unscaled time.
namespace Fade {

/// Length in seconds of every fade here.
inline constexpr float DefaultDelay = 0.2f;

/// In(object) for the object of each component given.
void In(std::initializer_list<platform::engine::Component*> components);
/// Out(object, isDisable) for the object of each component given.
void Out(bool isDisable, std::initializer_list<platform::engine::Component*> components);
/// In(object) for each object.
void In(std::initializer_list<platform::engine::SceneObject*> objects);
/// Out(object, isDisable) for each object.
void Out(bool isDisable, std::initializer_list<platform::engine::SceneObject*> objects);

/// Fades in through the object's canvas group, or only activates an object without one (and
/// returns no tween).
platform::tween::Tween In(platform::engine::SceneObject* object);
/// Fades out through the object's canvas group, or deactivates an object without one when
/// `isDisable` (and returns no tween).
platform::tween::Tween Out(platform::engine::SceneObject* object, bool isDisable);
/// Activates the group's object and fades its alpha to 1.
platform::tween::Tween In(platform::ui::CanvasGroup& group);
/// Fades the group's alpha to 0; when it completes and `isDisable`, deactivates the object.
platform::tween::Tween Out(platform::ui::CanvasGroup& group, bool isDisable);
/// Sets the image's alpha to 0, then fades it to 1.
platform::tween::Tween In(platform::ui::Image& image);
/// Sets the image's alpha to 1, then fades it to 0; the object stays active.
platform::tween::Tween Out(platform::ui::Image& image);

}  // namespace Fade

namespace UiTweenerExtensions {

/// Tweens the number the text shows (read back through `pattern`, 0 when it holds none) to
/// `endValue`, writing the pattern ("{0}" when empty) with the value rounded up.
platform::tween::Tween DoCounter(platform::ui::Text& text, float endValue, float duration,
                                 std::string_view pattern = {});

}  // namespace UiTweenerExtensions

}  // namespace corlune::tweening
