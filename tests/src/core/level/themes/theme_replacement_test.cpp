// Replacing a table object by its theme template: where the template lands, what it takes over
// from the object it replaces (score, tween values, listed component values) and what it keeps
// (locked fields), and how the refresh goes on to the template's own handlers.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/obstacles/base/score_obstacle.h"
#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/render/renderer.h"
#include "core/level/themes/setting_handler.h"
#include "core/table/theme_lock.h"
#include "themes_fixture.h"
#include "corlune/tweening/tweeners.h"

namespace themes_test {

/// A spawn pattern as a spawner keeps them: its own count, and spawn points a template keeps.
struct ProbePattern {
  int count = 0;
  std::vector<int> spawnPoints;
  // Only spawnPoints is registered with a lock. When two patterns are merged, the count comes from
  // the replaced object and the spawn points from the template.
  static void Fields(platform::engine::FieldList<ProbePattern>& f) {
    f("count", &ProbePattern::count);
    game::level::LockField(f, "spawnPoints", &ProbePattern::spawnPoints);
  }
};

/// One field of each kind of lock.
class LockProbe : public platform::engine::Behaviour {
  TR_COMPONENT(LockProbe, platform::engine::Behaviour)
 public:
  int plain = 0;
  int kept = 0;
  std::vector<ProbePattern> patterns;
  ProbePattern single;
  // "plain" carries over from the replaced object, and "kept" stays as the template has it. For
  // "patterns" and "single" the last argument true carries the lock into the records, so only the
  // locked parts inside them stay with the template.
  static void Fields(platform::engine::FieldList<LockProbe>& f) {
    using game::level::LockAttribute;
    using game::level::LockField;
    f("plain", &LockProbe::plain);
    f("kept", &LockProbe::kept, LockAttribute());
    LockField(f, "patterns", &LockProbe::patterns, true);
    LockField(f, "single", &LockProbe::single, true);
  }
};

namespace {

using game::level::IgnoreChangeValues;
using game::level::SettingHandler;
using platform::math::Vector3;

// Builds one entry of portableValuesList: a reference to an object and the names of the component
// types whose values carry over. The name "SceneObject" stands for the object's own active state.
Json Portable(int id, std::vector<const char*> types) {
  Json fields = Json::array();
  for (const char* t : types) fields.push_back(Json{{"componentType", t}});
  return Json{{"SceneObject", Ref(id)}, {"Fields", fields}};
}

Json Pattern(int count, std::vector<int> points) { return Json{{"count", count}, {"spawnPoints", points}}; }

class ReplacementTest : public ThemeTest {
 protected:
  /// The designer's object under a holder, and the theme "Wood" with a template for it.
  void Build(int ignore = 0, int oldTweens = 0, int newTweens = 0,
             std::vector<const char*> portableTypes = {"LockProbe", "SceneObject"}, bool withTemplate = true) {
    // All cases write to the same path, so a cached template would bring the previous case's
    // ignore flags into this one.
    platform::engine::Resources::Clear();  // each case writes its own template
    Write("Settings/Wood/Glass", MaterialAsset("#A0522D"));
    // A material with the same name as the "Bare" child exists on purpose. A handler with an empty
    // type that fell back on its object's name would turn magenta and be noticed.
    Write("Settings/Wood/Bare", MaterialAsset("#FF00FF"));
    Json oldKids = Json::array({Json{{"id", 2}, {"name", "Lamp"}, {"active", false}}});
    // Tween k of the replaced object starts at x = k and lasts 7, against 100 + k and 1 in the
    // template.
    for (int k = 0; k < oldTweens; ++k) oldKids.push_back(Tweened(20 + k, k, 7.0f));
    // The template uses ten times these numbers (50, 10, 20, 40), so each value found after the
    // replacement tells which side it came from.
    Json probe{{"type", "LockProbe"},
               {"fields", {{"plain", 5}, {"kept", 5},
                           {"patterns", Json::array({Pattern(1, {1}), Pattern(2, {2, 2}), Pattern(3, {3})})},
                           {"single", Pattern(4, {4})}}}};
    // Holder is raised by 10, which keeps local and world positions apart: the target's local (1,
    // 2, 0) is (1, 12, 0) in the world. Only the root's list of types can be varied by the caller;
    // the lamp is listed for its active state alone.
    Scene(Json::array({Json{
        {"id", 10}, {"name", "Holder"}, {"transform", {{"position", {0, 10, 0}}}},
        {"children", Json::array({Json{
            {"id", 1}, {"name", "Target"},
            {"transform", {{"position", {1, 2, 0}}, {"rotation", {0, 0, 30}}, {"scale", {2, 2, 2}}}},
            {"components", Json::array({Json{{"type", "BoxCollider"}},
                                        Json{{"type", "ScoreObstacle"}, {"fields", {{"score", 7}}}}, probe,
                                        Handler(0, "Target", {{"portableValuesList",
                                                               Json::array({Portable(1, portableTypes), Portable(2, {"SceneObject"})})}})})},
            {"children", oldKids}}})}}}));
    if (!withTemplate) return;
    // The template's lamp has no active entry and so starts active. An inactive lamp after the
    // replacement can only have come from the old object.
    Json newKids = Json::array({
        Json{{"id", 2}, {"name", "Lamp"}},
        Json{{"id", 3}, {"name", "Glass"},
             {"components", Json::array({Renderer("Settings/Test/Plain"), Handler(1, "Glass", {{"mesh", Ref(3, "MeshRenderer")}})})}},
        Json{{"id", 4}, {"name", "Bare"},
             {"components", Json::array({Renderer("Settings/Test/Plain"), Handler(1, "", {{"mesh", Ref(4, "MeshRenderer")}})})}},
    });
    for (int k = 0; k < newTweens; ++k) newKids.push_back(Tweened(20 + k, 100 + k, 1.0f));
    // There are two patterns here against the designer's three, which covers the case of a list
    // element without a counterpart in the template.
    Json templateProbe{{"type", "LockProbe"},
                       {"fields", {{"plain", 50}, {"kept", 50},
                                   {"patterns", Json::array({Pattern(10, {10}), Pattern(20, {20, 20})})},
                                   {"single", Pattern(40, {40})}}}};
    // The root's name, placement and score all differ from those of the replaced object. The
    // ignore flags are set on this handler, the template's, and not on the one being replaced.
    WriteTemplate("Settings/Wood/Target",
                  Json{{"id", 1}, {"name", "WoodTarget"},
                       {"transform", {{"position", {3, 3, 3}}, {"rotation", {0, 0, 90}}, {"scale", {5, 5, 5}}}},
                       {"components", Json::array({Json{{"type", "BoxCollider"}},
                                                   Json{{"type", "ScoreObstacle"}, {"fields", {{"score", 1}}}}, templateProbe,
                                                   Handler(0, "Target", {{"ignoreChangeValues", ignore},
                                                                         {"portableValuesList",
                                                                          Json::array({Portable(1, {"LockProbe", "SceneObject"}), Portable(2, {"SceneObject"})})}})})},
                       {"children", newKids}});
  }

  // The delay is always half the duration, so 7 gives 3.5 and 1 gives 0.5, and both values can be
  // checked from one argument.
  static Json Tweened(int id, int value, float duration) {
    return Json{{"id", id}, {"name", "Tween" + std::to_string(id)},
                {"components", Json::array({Json{{"type", "PositionTweener"},
                                                 {"fields", {{"isOnEnable", false}, {"startValue", {value, 0, 0}},
                                                             {"endValue", {value, 1, 0}}, {"duration", duration},
                                                             {"delay", duration / 2}}}}})}};
  }

  /// Runs the replacement with theme "Wood" and returns the handler it published.
  SettingHandler* Replace(const char* theme = "Wood") {
    // Stays null if the handler never publishes, which is why callers assert on the result before
    // using it.
    SettingHandler* published = nullptr;
    SettingHandler& handler = HandlerOf("Holder/Target");
    // Taken before Handle runs, because the object may be gone afterwards. The Ref can still be
    // asked whether its target is alive, which a raw pointer could not.
    replaced = platform::engine::Ref<platform::engine::SceneObject>(&handler.gameObject());
    // The subscription must exist before Handle and last until it has published. It ends with this
    // function, as the callback writes to a local variable.
    auto subscription = handler.Updated().Subscribe([&](SettingHandler* h) { published = h; });
    handler.Handle(Args({.name = theme}), NoMaterials());
    // Gives the destruction of the replaced object a frame to complete before callers test
    // alive().
    Frames(1);
    return published;
  }

  platform::engine::Ref<platform::engine::SceneObject> replaced;  ///< the object Replace handled
};

TEST_F(ReplacementTest, TheTemplateTakesThePlacementUnlessItKeepsItsOwn) {
  struct Case {
    const char* label;
    int ignore;
    Vector3 position;
    float angle;
    float scale;
  };
  // Positions are world positions below Holder, which sits at height 10: the template's own (3, 3,
  // 3) becomes (3, 13, 3), and the replaced object's (1, 2, 0) becomes (1, 12, 0). Every flag
  // keeps just its own part of the placement, so the other two columns stay at the replaced
  // object's values.
  const Case cases[] = {
      {"replaced object's placement", 0, {1, 12, 0}, 30, 2},
      {"own position", static_cast<int>(IgnoreChangeValues::Position), {3, 13, 3}, 30, 2},
      {"own rotation", static_cast<int>(IgnoreChangeValues::Rotation), {1, 12, 0}, 90, 2},
      {"own scale", static_cast<int>(IgnoreChangeValues::Scale), {1, 12, 0}, 30, 5},
      {"Transform alone changes nothing", static_cast<int>(IgnoreChangeValues::Transform), {1, 12, 0}, 30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Build(c.ignore);
    SettingHandler* published = Replace();
    ASSERT_NE(published, nullptr);
    auto& obj = published->gameObject();
    EXPECT_EQ(obj.parent(), &Obj("Holder"));
    EXPECT_NEAR((obj.transform().position() - c.position).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(obj.transform().eulerAngles().z, c.angle, 1e-3f);
    EXPECT_FLOAT_EQ(obj.transform().localScale().x, c.scale);
    EXPECT_FALSE(replaced.alive()) << "the replaced object is gone";
    EXPECT_EQ(obj.name(), "Target") << "the stand-in answers to the replaced object's name";
    // The next case builds another "Holder/Target", and the lookup by path must not find this one.
    // The scene is reached through the object because Build does not return it.
    platform::engine::SceneManager::Instance().UnloadSceneAsync(obj.scene());
    Frames(1);
  }
}

TEST_F(ReplacementTest, TheTemplateKeepsLockedFieldsAndTakesTheRest) {
  Build();
  // Raises the score at run time. With 7 in the scene data and 1 in the template, only a copy of
  // the current value gives the expected 9.
  HandlerOf("Holder/Target").GetComponent<game::obstacles::ScoreObstacle>()->Score().SetValue(9);
  SettingHandler* published = Replace();
  ASSERT_NE(published, nullptr);
  auto* probe = published->GetComponent<LockProbe>();
  ASSERT_NE(probe, nullptr);
  auto counts = [&] {
    std::vector<int> out;
    for (const auto& p : probe->patterns) out.push_back(p.count);
    return out;
  };
  // An index past the end yields an empty list, so a result with too few patterns fails its row
  // instead of reading out of bounds.
  auto points = [&](std::size_t k) { return k < probe->patterns.size() ? probe->patterns[k].spawnPoints : std::vector<int>{}; };
  // Every value is wrapped in a vector of int, so single numbers and lists go through the same
  // comparison. The getters run only in the loop at the end, after the replacement is done.
  struct Row {
    const char* what;
    std::function<std::vector<int>()> got;
    std::vector<int> expected;
  };
  // The designer's list decides the length and the counts, and the template supplies spawn points
  // by index. Patterns 1:{1}, 2:{2,2}, 3:{3} merged with 10:{10}, 20:{20,20} become 1:{10},
  // 2:{20,20}, 3:{3}.
  const Row rows[] = {
      {"an unlocked field takes the replaced value", [&] { return std::vector<int>{probe->plain}; }, {5}},
      {"a locked field keeps the template's value", [&] { return std::vector<int>{probe->kept}; }, {50}},
      {"a locked list keeps the designer's patterns", counts, {1, 2, 3}},
      {"pattern 0 takes the template's spawn points", [&] { return points(0); }, {10}},
      {"pattern 1 takes the template's spawn points", [&] { return points(1); }, {20, 20}},
      {"a pattern beyond the template's keeps its own", [&] { return points(2); }, {3}},
      {"a locked record keeps the designer's count", [&] { return std::vector<int>{probe->single.count}; }, {4}},
      {"a locked record takes the template's locked part", [&] { return probe->single.spawnPoints; }, {40}},
      {"the score is the replaced target's current one",
       [&] { return std::vector<int>{published->GetComponent<game::obstacles::ScoreObstacle>()->Score().Value()}; }, {9}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got(), r.expected) << r.what;
}

TEST_F(ReplacementTest, ObjectsListedAsSceneObjectsTakeTheirActiveStateButTheRootStaysActive) {
  Build();
  SettingHandler* published = Replace();
  ASSERT_NE(published, nullptr);
  // The root is listed as "SceneObject" too, just like the lamp, yet it has to come out active.
  EXPECT_TRUE(published->gameObject().activeSelf());
  EXPECT_FALSE(published->transform().Find("Lamp")->gameObject().activeSelf());
}

TEST_F(ReplacementTest, TweenValuesCarryOverOnlyBetweenListsOfOneLength) {
  struct Case {
    const char* label;
    int oldTweens, newTweens, ignore;
    bool copied;
  };
  // In the last row the lengths match, so only the Tweener flag can stop the copy. In the middle
  // row nothing is copied at all, not even for the first two tweens that would have a partner.
  const Case cases[] = {
      {"two and two", 2, 2, 0, true},
      {"three and two", 3, 2, 0, false},
      {"the template keeps its own tweens", 2, 2, static_cast<int>(IgnoreChangeValues::Tweener), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Build(c.ignore, c.oldTweens, c.newTweens);
    SettingHandler* published = Replace();
    ASSERT_NE(published, nullptr);
    auto tweens = published->gameObject().GetComponentsInChildren<corlune::tweening::PositionTweener>(true);
    // The number of tweens is always the template's: with three old and two new ones, two remain.
    ASSERT_EQ(static_cast<int>(tweens.size()), c.newTweens);
    for (std::size_t k = 0; k < tweens.size(); ++k) {
      EXPECT_FLOAT_EQ(tweens[k]->Duration(), c.copied ? 7.0f : 1.0f) << k;
      EXPECT_FLOAT_EQ(tweens[k]->Delay(), c.copied ? 3.5f : 0.5f) << k;
      // Copied tweens are paired by position in the list, so tween k starts at x = k; otherwise it
      // keeps the template's 100 + k.
      EXPECT_FLOAT_EQ(tweens[k]->StartValue().x, c.copied ? static_cast<float>(k) : 100.0f + k) << k;
    }
    platform::engine::SceneManager::Instance().UnloadSceneAsync(published->gameObject().scene());
    Frames(1);
  }
}

TEST_F(ReplacementTest, TheTemplatesOwnHandlersRunButNotThoseWithoutAType) {
  Build();
  SettingHandler* published = Replace();
  ASSERT_NE(published, nullptr);
  auto colour = [&](const char* child) {
    return published->transform().Find(child)->gameObject().GetComponent<platform::render::MeshRenderer>()->effectiveMaterial().color;
  };
  EXPECT_EQ(colour("Glass"), Hex("#A0522D"));
  // "Bare" keeps the grey it was built with, although the theme holds a material of that name.
  EXPECT_EQ(colour("Bare"), Hex("#808080"));
}

TEST_F(ReplacementTest, WithoutATemplateTheObjectStaysAndItsChildHandlersRun) {
  Build(0, 0, 0, {"LockProbe", "SceneObject"}, /*withTemplate=*/false);
  // This theme has a material for the child but no "Target" template, so the handler has nothing
  // to replace its object with.
  Write("Settings/Plain/Glass", MaterialAsset("#00FFFF"));
  auto& target = Obj("Holder/Target");
  target.transform().Find("Lamp")->gameObject().SetActive(true);
  // This child is assembled in code, so the values that scene data would normally supply are set
  // by hand below.
  platform::engine::SceneObject& glass = *platform::engine::SceneObject::Create("Glass", &target.transform());
  auto* renderer = glass.AddComponent<platform::render::MeshRenderer>();
  auto* child = glass.AddComponent<SettingHandler>();
  child->changeType = game::level::SettingChangeType::Mesh;
  child->resourceType = "Glass";
  child->mesh = renderer;
  // Brings the child flag up to date with the present hierarchy, where the target's handler sits
  // above this one. The assertion that follows guards the premise of the test.
  child->RefreshIsChild();
  ASSERT_TRUE(child->IsChild());
  SettingHandler& handler = HandlerOf("Holder/Target");
  SettingHandler* published = Replace("Plain");
  // With no replacement, the handler publishes itself, and the object keeps its identity as well
  // as its name.
  EXPECT_EQ(published, &handler);
  EXPECT_TRUE(replaced.alive());
  EXPECT_EQ(&Obj("Holder/Target"), &target);
  EXPECT_EQ(renderer->effectiveMaterial().color, Hex("#00FFFF"));
}

TEST_F(ReplacementTest, ADesignersTypoInTheListStillFinishesTheReplacement) {
  // The unknown name comes first, so an early exit on it would leave LockProbe uncopied and
  // "plain" at the template's 50.
  Build(0, 0, 0, {"NoSuchComponent", "LockProbe"});
  platform::core::LogCapture log;
  SettingHandler* published = Replace();
  ASSERT_NE(published, nullptr);
  EXPECT_TRUE(log.Contains("NoSuchComponent"));
  EXPECT_FALSE(replaced.alive());
  EXPECT_EQ(published->GetComponent<LockProbe>()->plain, 5) << "the entries after the typo still carry over";
}

}  // namespace
}  // namespace themes_test
