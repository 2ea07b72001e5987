#pragma once
/// Hiding UI objects through their canvas groups.

#include <initializer_list>

#include "platform/engine/ref.h"

namespace platform::engine {
class SceneObject;
}
namespace platform::ui {
class CanvasGroup;
}

namespace game::utils::Behaviours {

/// Sets the alpha of each existing object's canvas group to 0; missing objects (and objects
/// without a canvas group) are skipped.
void HideCanvases(std::initializer_list<platform::engine::Ref<platform::engine::SceneObject>> objects);
/// Sets the group's alpha when the group exists; nothing otherwise.
void SetCanvasAlpha(platform::ui::CanvasGroup* canvasGroup, float value);

}  // namespace game::utils::Behaviours
