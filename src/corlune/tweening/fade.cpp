/*
 * Shows and hides UI objects with short alpha tweens. The list overloads pass each entry to the
 * single-object ones, which look for a canvas group: with one they start a fade, without one they
 * switch the object at once. The counter is passed on to the game's own tween helper.
 */
#include "corlune/tweening/fade.h"

#include "platform/engine/ref.h"
#include "platform/tween/ui_tweens.h"
#include "utils/helpers/tween_extensions.h"

namespace corlune::tweening {

using platform::engine::SceneObject;
using platform::tween::Tween;

namespace Fade {

void In(std::initializer_list<platform::engine::Component*> components) {
  for (auto* c : components) {
    // The returned tween is dropped here, so a caller who needs to wait or adjust it must use the
    // single-object overload.
    if (c != nullptr) In(&c->gameObject());
  }
}

void Out(bool isDisable, std::initializer_list<platform::engine::Component*> components) {
  for (auto* c : components) {
    if (c != nullptr) Out(&c->gameObject(), isDisable);
  }
}

void In(std::initializer_list<SceneObject*> objects) {
  for (auto* o : objects) In(o);
}

void Out(bool isDisable, std::initializer_list<SceneObject*> objects) {
  for (auto* o : objects) Out(o, isDisable);
}

Tween In(SceneObject* object) {
  if (object == nullptr) return {};
  if (auto* group = object->GetComponent<platform::ui::CanvasGroup>()) return In(*group);
  object->SetActive(true);
  return {};
}

Tween Out(SceneObject* object, bool isDisable) {
  if (object == nullptr) return {};
  if (auto* group = object->GetComponent<platform::ui::CanvasGroup>()) return Out(*group, isDisable);
  // Without a canvas group and without isDisable nothing happens, and the object stays visible.
  if (isDisable) object->SetActive(false);
  return {};
}

Tween In(platform::ui::CanvasGroup& group) {
  // Activated first so the rising alpha can be seen. The alpha is not reset, unlike for images: a
  // group at 0.4 rises from 0.4.
  group.gameObject().SetActive(true);
  return platform::tween::DOFade(group, 1.0f, DefaultDelay);
}

Tween Out(platform::ui::CanvasGroup& group, bool isDisable) {
  Tween fade = platform::tween::DOFade(group, 0.0f, DefaultDelay);
  if (isDisable) {
    // The callback runs after the fade, when the group may already be destroyed, so it holds a Ref
    // and checks it instead of keeping a raw pointer.
    platform::engine::Ref<platform::ui::CanvasGroup> ref(&group);
    fade.OnComplete([ref] {
      if (auto* g = ref.get()) g->gameObject().SetActive(false);
    });
  }
  return fade;
}

Tween In(platform::ui::Image& image) {
  auto color = image.color();
  // Starting from a fixed alpha makes the fade run its full range whatever the image showed
  // before; the other colour channels keep their values.
  color.a = 0;
  image.SetColor(color);
  return platform::tween::DOFade(image, 1.0f, DefaultDelay);
}

Tween Out(platform::ui::Image& image) {
  auto color = image.color();
  color.a = 1;
  image.SetColor(color);
  return platform::tween::DOFade(image, 0.0f, DefaultDelay);
}

}  // namespace Fade

namespace UiTweenerExtensions {

Tween DoCounter(platform::ui::Text& text, float endValue, float duration, std::string_view pattern) {
  // The game's counter reads the number back through the same pattern it writes, so a text
  // shown as "x7" counts on from 7 instead of restarting at 0.
  return game::utils::TweenExtensions::DoCounter(text, endValue, duration, pattern);
}

}  // namespace UiTweenerExtensions

}  // namespace corlune::tweening
