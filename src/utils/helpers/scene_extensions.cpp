#include "utils/helpers/scene_extensions.h"

#include <string>

namespace game::utils::SceneExtensions {

namespace {
std::string_view Trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// "Scenes/Levels/Level_3.json" -> "Level_3". The build list already holds bare names; only a
// scene file's own extension is cut, so a name with a dot in it stays whole.
std::string_view FileStem(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  constexpr std::string_view kExtension = ".json";
  if (path.size() > kExtension.size() && path.ends_with(kExtension)) path.remove_suffix(kExtension.size());
  return path;
}
}  // namespace

bool HasScene(std::string_view name) {
  const std::string_view wanted = Trim(name);
  for (const std::string& scene : platform::engine::SceneManager::Instance().BuildScenes())
    if (Trim(FileStem(scene)) == wanted) return true;
  return false;
}

}  // namespace game::utils::SceneExtensions
