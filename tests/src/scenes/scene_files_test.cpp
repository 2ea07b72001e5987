// Every scene of the build loads with the game's whole set of component types: a scene that
// names a type no library registers (a library left out of a program, a renamed class) fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/serialization.h"
#include "platform/json/json.h"
#include "support/game_fixture.h"
#include "support/test_data.h"

namespace {

class SceneFiles : public game_test::GameTest {};

std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tablerun::testing::BuildAssets() / "Scenes"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SceneFiles, EverySceneOfTheBuildLoadsWithEveryComponentType) {
  const std::vector<std::string> names = SceneNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(eng().scenes().BuildScenes().size(), names.size());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    try {
      EXPECT_NE(eng().scenes().LoadScene(name), nullptr);
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << " does not load: " << e.what();
    }
    Frames(1);
  }
}

TEST_F(SceneFiles, ASceneNamingAnUnknownTypeIsRefused) {
  const auto document = platform::json::Json::parse(R"({"objects": [{"id": 1, "name": "Odd",
      "components": [{"type": "NoSuchComponentAnywhere"}]}]})");
  try {
    eng().scenes().LoadSceneFromJson(document, "Odd");
    FAIL() << "a scene with an unknown component type loaded";
  } catch (const platform::engine::SerializationError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown component type 'NoSuchComponentAnywhere'"), std::string::npos)
        << e.what();
  }
}

}  // namespace
