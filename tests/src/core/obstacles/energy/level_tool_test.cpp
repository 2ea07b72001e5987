// The level tool's cable pass over a small scene file: what it writes, what it leaves alone,
// that a second run changes nothing, and that the written cables work when the level loads.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/obstacles/energy/cable_factory.h"
#include "energy_fixture.h"
#include "platform/engine/scene.h"
#include "platform/engine/serialization.h"
#include "platform/json/json.h"

namespace level_tool {
// Runs the cable writer on Level.json in the test's folder and judges it by the file left on disk:
// parsed JSON compared field by field, then raw text, then objects built from it. Each test writes
// its own scene first, since the tool edits the file in place. The function is declared here by
// hand, so its parameter and return types must match the definition.
bool WriteCables(const std::filesystem::path& file);
}

namespace energy_test {
namespace {

using platform::json::Json;

// Generator links to ids 2 and 3, so two cables are expected. The highest id, 4, sits on a nested
// child, where a count of the top-level objects alone would miss it. Third has a link but neither
// a factory nor an id. The tests address objects by index, so a new object belongs at the end.
constexpr const char* kScene = R"({
  "objects": [
    {
      "id": 1,
      "name": "Generator",
      "transform": {"position": [0, 1, 0]},
      "components": [
        {
          "type": "GeneratorObstacle",
          "fields": {
            "collisionType": 2,
            "cableFactory": {"type": "SplineCableFactory", "fields": {"cableWidth": 0.3}},
            "TargetEnergy": 0,
            "Energy": 2,
            "Rechargeables": [{"ref": 2, "component": "GeneratorObstacle"}, {"ref": 3, "component": "GeneratorObstacle"}]
          }
        }
      ],
      "children": [
        {"id": 4, "name": "Lamp", "customKey": "kept as written", "components": []}
      ]
    },
    {"id": 2, "name": "Second", "transform": {"position": [4, 1, 0]},
     "components": [{"type": "GeneratorObstacle", "fields": {"TargetEnergy": 4}}]},
    {"name": "Third", "transform": {"position": [0, 5, 0]},
     "components": [{"type": "GeneratorObstacle", "fields": {"TargetEnergy": 4, "Energy": 1,
       "Rechargeables": [{"ref": 2, "component": "GeneratorObstacle"}]}}]},
    {"id": 3, "name": "Plain", "transform": {"position": [-4, 1, 0]},
     "components": [{"type": "GeneratorObstacle"}]}
  ]
})";

class LevelToolTest : public EnergyTest {
 protected:
  // Binary mode here and in Read keeps line ends as they are, so texts can be compared exactly.
  // The temporary stream closes at the end of its statement, so the file is complete before the
  // path is returned. A second call overwrites the first scene.
  std::filesystem::path WriteScene(const std::string& text) {
    const std::filesystem::path file = folder() / "Level.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // nth counts matching names only, because the decrement is reached only after the name compares
  // equal: with Lamp, Rope, Rope and nth 1, Lamp leaves it at 1, the first Rope takes it to 0 and
  // the second is returned. The pointer leads into the given document, which must outlive it.
  static const Json* Child(const Json& object, const std::string& name, int nth = 0) {
    if (!object.contains("children")) return nullptr;
    for (const Json& c : object["children"])
      if (c.value("name", "") == name && nth-- == 0) return &c;
    return nullptr;
  }
};

TEST_F(LevelToolTest, WritesRopesAndStoredCablesAndLeavesTheRestAlone) {
  const std::filesystem::path file = WriteScene(kScene);
  ASSERT_TRUE(level_tool::WriteCables(file));
  const Json before = Json::parse(kScene);
  const Json after = Json::parse(Read(file));

  const Json& generator = after["objects"][0];
  const Json& factory = generator["components"][0]["fields"]["cableFactory"];
  EXPECT_EQ(factory["type"], "SplineCableFactory");
  EXPECT_EQ(factory["fields"]["cableWidth"], 0.3);
  const Json& shapes = factory["fields"]["cableShapes"];
  ASSERT_EQ(shapes.size(), 2u);
  const Json* rope0 = Child(generator, "Rope", 0);
  const Json* rope1 = Child(generator, "Rope", 1);
  ASSERT_NE(rope0, nullptr);
  ASSERT_NE(rope1, nullptr);
  // A third rope would mean that a cable was drawn twice or for an object without a factory.
  EXPECT_EQ(Child(generator, "Rope", 2), nullptr);
  // The stored cables name their ends and their rope by the file's own ids.
  EXPECT_EQ(shapes[0]["From"]["ref"], 1);
  EXPECT_EQ(shapes[0]["To"]["ref"], 2);
  EXPECT_EQ(shapes[1]["To"]["ref"], 3);
  EXPECT_EQ(shapes[0]["ShapeController"]["ref"], (*rope0)["id"]);
  EXPECT_EQ(shapes[1]["ShapeController"]["ref"], (*rope1)["id"]);
  // The ropes need ids above 4, the nested Lamp's; one past the highest top-level id, 3, would
  // collide with it.
  EXPECT_GT((*rope0)["id"].get<int>(), 4);
  EXPECT_NE((*rope0)["id"], (*rope1)["id"]);

  // Everything else is as it was, down to the key order.
  EXPECT_EQ(*Child(generator, "Lamp"), before["objects"][0]["children"][0]);
  // Index 0 is left out because the generator is the one object that may change; it is compared
  // below without its additions.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(after["objects"][i], before["objects"][i]) << i;
  Json stripped = generator;
  stripped["components"][0]["fields"]["cableFactory"]["fields"].erase("cableShapes");
  // The children are now Lamp, Rope, Rope. Index 2 goes before index 1, since erasing 1 first
  // would move the last rope down and leave 2 out of range.
  stripped["children"].erase(2);
  stripped["children"].erase(1);
  EXPECT_EQ(stripped, before["objects"][0]);

  // "Third" has no cable factory: no ropes, no stored cables, and it got no id.
  EXPECT_FALSE(after["objects"][2].contains("id"));
}

// Comparing the text covers the ids too: if the second run kept the old ropes, or numbered new
// ones past them, the files would differ.
TEST_F(LevelToolTest, SecondRunReplacesItsOwnRopesAndGivesTheSameFile) {
  const std::filesystem::path file = WriteScene(kScene);
  ASSERT_TRUE(level_tool::WriteCables(file));
  const std::string once = Read(file);
  ASSERT_TRUE(level_tool::WriteCables(file));
  EXPECT_EQ(Read(file), once);
}

TEST_F(LevelToolTest, WrittenCablesGiveTheirPathsWhenTheLevelLoads) {
  const std::filesystem::path file = WriteScene(kScene);
  ASSERT_TRUE(level_tool::WriteCables(file));
  engine::Scene* scene = engine::SceneManager::Instance().CreateScene("Loaded");
  // The roots come back in file order, so 0 is Generator and 1 is Second.
  const auto roots = engine::BuildObjects(Json::parse(Read(file))["objects"], *scene, nullptr, "Level.json");
  auto* generator = roots[0]->GetComponent<GeneratorObstacle>();
  auto* second = roots[1]->GetComponent<GeneratorObstacle>();
  ASSERT_NE(generator, nullptr);
  ASSERT_TRUE(generator->cableFactory);
  // The test never calls CreateConnections itself; it asks the loaded factory for the path
  // straight away, by the child's transform.
  const std::vector<math::Vector3> path = generator->cableFactory->GetRopePath(second->transform());
  ASSERT_EQ(path.size(), 50u);
  EXPECT_LT(math::Vector3::Distance(path.front(), {0, 1, 0}), 1e-4f);
  EXPECT_LT(math::Vector3::Distance(path.back(), {4, 1, 0}), 0.1f);
}

// The last case is valid JSON and fails only on ref 9, so references have to be resolved before
// anything is written.
TEST_F(LevelToolTest, BadSceneIsReportedAndLeftUntouched) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{ \"objects\": [ "},
      {"no objects", "{\"things\": []}"},
      {"a reference to nothing", R"({"objects": [{"id": 1, "name": "G", "components": [{"type": "GeneratorObstacle",
         "fields": {"cableFactory": {"type": "SplineCableFactory"}, "Rechargeables": [{"ref": 9}]}}]}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = WriteScene(c.text);
    EXPECT_FALSE(level_tool::WriteCables(file));
    EXPECT_EQ(Read(file), c.text);
  }
  EXPECT_FALSE(level_tool::WriteCables(folder() / "Missing.json"));
}

}  // namespace
}  // namespace energy_test
