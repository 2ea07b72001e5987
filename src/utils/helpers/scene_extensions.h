#pragma once
/// The game's scene helpers: whether the build has a scene, and every component of a type in a
/// loaded scene.

#include <string_view>
#include <vector>

#include "platform/engine/scene.h"
#include "utils/helpers/transform_extensions.h"

namespace game::utils::SceneExtensions {

/// True when a scene of the build's scene list has a file name (without folder and extension,
/// trimmed) equal to the trimmed `name`; exact letter case.
bool HasScene(std::string_view name);

/// For each root object of the scene, in its order, every component of type T on that object
/// and below it, inactive objects included.
template <class T>
std::vector<T*> FlattenScene(const platform::engine::Scene& scene) {
  std::vector<T*> out;
  for (platform::engine::SceneObject* root : scene.GetRootGameObjects()) {
    std::vector<T*> part = TransformExtensions::Flatten<T>(root->transform(), true, true);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace game::utils::SceneExtensions
