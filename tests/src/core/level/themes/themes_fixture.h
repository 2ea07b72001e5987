/*
 * Redirects the engine to a temporary assets folder for the length of a test, then offers helpers
 * that produce the JSON for resources and scenes. SetUp links in the real resources except
 * "Settings" and switches the root; TearDown switches it back. A test writes its theme files
 * first, loads a scene with Scene, and then calls Handle on a handler found through HandlerOf. The
 * free functions only build values, while ThemeTest holds the two root paths that Write and
 * TearDown depend on.
 */
#pragma once
// A level engine over a copy of the game's resources whose "Settings" folder holds only what a
// test writes, with helpers to write theme resources and build scenes from JSON.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/level/themes/setting_handler.h"
#include "support/game_fixture.h"
#include "meta/setting_args.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/math/color.h"

namespace themes_test {

using platform::engine::Json;

/// A table setting with the given names and flags (missing flags as in a JSON without them).
struct ArgsSpec {
  std::string name = "Theme";
  std::string playerType;
  std::string lockType;
  std::string cameraType;
  // An empty optional means the flag is absent from the setting, which differs from an explicit
  // false.
  std::optional<bool> fire, texts, playerScore, particles, bounce;
  std::optional<float> minScale;
};
inline game::meta::SettingArgs Args(const ArgsSpec& s) {
  // Arguments go by position, and the five flags share one type, so swapping two of them would
  // still compile.
  return game::meta::SettingArgs(s.name, s.playerType, s.lockType, s.fire, s.texts, s.playerScore, s.particles, s.bounce,
                                 s.minScale, s.cameraType);
}

inline platform::math::Color Hex(const char* text) {
  platform::math::Color c;
  // A mistyped colour stops the test here instead of being compared as a default colour.
  if (!platform::math::ParseHtmlString(text, c)) throw std::runtime_error(std::string("bad colour ") + text);
  return c;
}
inline Json MaterialAsset(const char* colour) {
  return Json{{"type", "Material"}, {"fields", {{"color", colour}}}};
}
inline Json ColorAssetOf(const char* colour) {
  return Json{{"type", "ColorAsset"}, {"fields", {{"color", colour}}}};
}
// Without a component the reference means the object itself.
inline Json Ref(int id, const char* component = nullptr) {
  Json r{{"ref", id}};
  if (component) r["component"] = component;
  return r;
}
inline Json Handler(int changeType, const std::string& resourceType, Json extra = Json::object()) {
  Json fields{{"changeType", changeType}, {"resourceType", resourceType}};
  // Extra fields are applied last, so they can also override the two set above.
  for (auto it = extra.begin(); it != extra.end(); ++it) fields[it.key()] = it.value();
  return Json{{"type", "SettingHandler"}, {"fields", fields}};
}
inline Json Renderer(const char* materialPath) {
  return Json{{"type", "MeshRenderer"}, {"fields", {{"material", {{"asset", materialPath}}}}}};
}

class ThemeTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The real root has to be read before it is replaced below, since the links and TearDown both
    // need it.
    realRoot_ = platform::engine::Resources::AssetsRoot();
    root_ = folder() / "assets";
    std::filesystem::create_directories(root_ / "Resources" / "Settings");
    // Skipping "Settings" keeps the game's own themes out of reach and leaves a real folder for
    // Write to fill.
    for (const auto& entry : std::filesystem::directory_iterator(realRoot_ / "Resources"))
      if (entry.path().filename() != "Settings")
        std::filesystem::create_directory_symlink(entry.path(), root_ / "Resources" / entry.path().filename());
    std::filesystem::create_directory_symlink(realRoot_ / "Scenes", root_ / "Scenes");
    platform::engine::Resources::SetAssetsRoot(root_);
    // Drops resources cached under the previous root, which would otherwise hide the files a test
    // writes.
    platform::engine::Resources::Clear();
    // The materials every test scene starts with.
    Write("Settings/Test/Plain", MaterialAsset("#808080"));
  }
  void TearDown() override {
    platform::engine::Resources::Clear();
    platform::engine::Resources::SetAssetsRoot(realRoot_);
    GameTest::TearDown();
  }

  /// Writes a resource file (`rel` without its ".json").
  void Write(const std::string& rel, const Json& document) {
    std::filesystem::path file = root_ / "Resources" / (rel + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(file) << document.dump(2);
  }
  /// Writes a template of one root object.
  void WriteTemplate(const std::string& rel, const Json& root) { Write(rel, Json{{"objects", Json::array({root})}}); }

  /// Loads a scene of these root objects next to the engine's own.
  platform::engine::Scene* Scene(const Json& objects) {
    auto* scene = platform::engine::SceneManager::Instance().LoadSceneFromJson(Json{{"objects", objects}}, "ThemeLevel",
                                                                             platform::engine::LoadSceneMode::Additive);
    // The scene is added beside the engine's, so it must be made active explicitly.
    platform::engine::SceneManager::Instance().SetActiveScene(scene);
    return scene;
  }
  // Throws on a missing object, so callers can use the reference unchecked.
  static platform::engine::SceneObject& Obj(const char* nameOrPath) {
    platform::engine::SceneObject* o = platform::engine::FindObject(nameOrPath);
    if (o == nullptr) throw std::runtime_error(std::string("no object ") + nameOrPath);
    return *o;
  }
  static game::level::SettingHandler& HandlerOf(const char* nameOrPath) {
    auto* h = Obj(nameOrPath).GetComponent<game::level::SettingHandler>();
    if (h == nullptr) throw std::runtime_error(std::string("no handler on ") + nameOrPath);
    return *h;
  }
  // A default-constructed set, for tests in which bounce plays no part.
  static game::meta::SettingPhysicMaterials NoMaterials() { return {}; }

 private:
  std::filesystem::path realRoot_;
  std::filesystem::path root_;
};

}  // namespace themes_test
