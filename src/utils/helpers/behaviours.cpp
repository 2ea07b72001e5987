/*
 * Hides UI objects by setting their canvas groups' alpha to 0, leaving the objects themselves
 * active.
 */
#include "utils/helpers/behaviours.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"

namespace game::utils::Behaviours {

void HideCanvases(std::initializer_list<platform::engine::Ref<platform::engine::SceneObject>> objects) {
  for (const auto& object : objects)
    if (platform::engine::SceneObject* o = object.get()) SetCanvasAlpha(o->GetComponent<platform::ui::CanvasGroup>(), 0);
}

// Takes null so that callers can pass a GetComponent result unchecked, and leaves alone a group
// already due for destruction.
void SetCanvasAlpha(platform::ui::CanvasGroup* canvasGroup, float value) {
  if (canvasGroup != nullptr && !canvasGroup->destroyRequested()) canvasGroup->SetAlpha(value);
}

}  // namespace game::utils::Behaviours
