// The table theme on objects that keep themselves: which theme folder a handler reads, material
// and camera-colour changes, the checks on theme names, the child rule and the setting's flags.

#include <gtest/gtest.h>

#include "core/level/themes/theme_path_points.h"
#include "core/observers/observers.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physic_material.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"
#include "themes_fixture.h"

namespace themes_test {
namespace {

using game::level::SettingChangeType;
using game::level::SettingHandler;
using platform::math::Color;

// Finds the object by name anywhere in the loaded scenes and dereferences both lookups unchecked,
// so the object and its MeshRenderer must exist. It only reads, through effectiveMaterial(); the
// instance test writes through material() instead.
Color MaterialColour(const char* object) {
  auto* renderer = platform::engine::FindObject(object)->GetComponent<platform::render::MeshRenderer>();
  return renderer->effectiveMaterial().color;
}

TEST_F(ThemeTest, TheFolderFollowsTheTagAndFallsBackToTheThemeName) {
  struct Case {
    const char* tag;
    ArgsSpec args;
    SettingChangeType type;
    const char* expected;
  };
  // Each tag looks at one type field of its own and ignores the others: "Lock" with only a
  // playerType set yields the theme name "T". A camera type counts for Template but not for
  // CameraColor, and the untagged row fills in all three types to show that none of them is picked
  // up.
  const Case cases[] = {
      {"Player", {.name = "T", .playerType = "Ball"}, SettingChangeType::Template, "Ball"},
      {"Player", {.name = "T"}, SettingChangeType::Mesh, "T"},
      {"Lock", {.name = "T", .playerType = "Ball", .lockType = "Boss"}, SettingChangeType::Mesh, "Boss"},
      {"Lock", {.name = "T", .playerType = "Ball"}, SettingChangeType::Template, "T"},
      {"MainCamera", {.name = "T", .cameraType = "Wide"}, SettingChangeType::Template, "Wide"},
      {"MainCamera", {.name = "T", .cameraType = "Wide"}, SettingChangeType::CameraColor, "T"},
      {"MainCamera", {.name = "T"}, SettingChangeType::Template, "T"},
      {"Untagged", {.name = "T", .playerType = "Ball", .lockType = "Boss", .cameraType = "Wide"},
       SettingChangeType::Template, "T"},
  };
  // One object serves all rows, because the tag is changed between calls and the change type is
  // passed to GetSettingName as an argument. The handler's own values, 0 and "X", play no part in
  // the result.
  Scene(Json::array({Json{{"id", 1}, {"name", "Probe"}, {"components", Json::array({Handler(0, "X")})}}}));
  SettingHandler& handler = HandlerOf("Probe");
  for (const Case& c : cases) {
    handler.gameObject().SetTag(c.tag);
    EXPECT_EQ(handler.GetSettingName(Args(c.args), c.type), c.expected) << c.tag << " " << static_cast<int>(c.type);
  }
}

TEST_F(ThemeTest, AMeshHandlerTakesTheThemesMaterialAsItsOwnInstance) {
  // The path is "Settings", then the theme name, then the handler's resource type, so theme
  // "Green" and type "Walls" lead here.
  Write("Settings/Green/Walls", MaterialAsset("#00FF00"));
  // Both walls start on the same grey asset, and each handler's mesh refers to the renderer on its
  // own object (id 1 or id 2).
  Scene(Json::array({
      Json{{"id", 1}, {"name", "WallA"},
           {"components", Json::array({Renderer("Settings/Test/Plain"), Handler(1, "Walls", {{"mesh", Ref(1, "MeshRenderer")}})})}},
      Json{{"id", 2}, {"name", "WallB"},
           {"components", Json::array({Renderer("Settings/Test/Plain"), Handler(1, "Walls", {{"mesh", Ref(2, "MeshRenderer")}})})}},
  }));
  HandlerOf("WallA").Handle(Args({.name = "Green"}), NoMaterials());
  HandlerOf("WallB").Handle(Args({.name = "Green"}), NoMaterials());
  EXPECT_EQ(MaterialColour("WallA"), Color(0, 1, 0, 1));
  auto* a = Obj("WallA").GetComponent<platform::render::MeshRenderer>();
  // Paints WallA red after both walls turned green. If the two renderers shared the loaded
  // material, WallB would read red in the next check.
  a->material().color = Color(1, 0, 0, 1);
  EXPECT_EQ(MaterialColour("WallB"), Color(0, 1, 0, 1)) << "each renderer has its own instance";
}

TEST_F(ThemeTest, MissingResourcesAndEmptyTypesLeaveTheLookAlone) {
  struct Case {
    const char* resourceType;
    const char* theme;
  };
  // An empty type, a theme without that resource, and a theme name that leaves the folder.
  const Case cases[] = {{"", "Green"}, {"Walls", "NoSuchTheme"}, {"Walls", "../Level"}, {"Walls", "Green/../../Level"}};
  // The resource is there for "Green", so the first case can fail to load only because of its
  // empty type, and the second only because of its theme name.
  Write("Settings/Green/Walls", MaterialAsset("#00FF00"));
  Write("Level/Walls", MaterialAsset("#FF0000"));  // what a name escaping "Settings" would reach
  // The handler starts without a resource type, and the loop sets one before each Handle. The same
  // wall can be reused because no case is expected to alter it.
  Scene(Json::array({Json{{"id", 1}, {"name", "Wall"},
                          {"components", Json::array({Renderer("Settings/Test/Plain"),
                                                      Handler(1, "", {{"mesh", Ref(1, "MeshRenderer")}})})}}}));
  SettingHandler& handler = HandlerOf("Wall");
  for (const Case& c : cases) {
    // A new capture for each case keeps the error count below from including messages of earlier
    // cases.
    platform::core::LogCapture log;
    handler.resourceType = c.resourceType;
    handler.Handle(Args({.name = c.theme}), NoMaterials());
    EXPECT_EQ(MaterialColour("Wall"), Hex("#808080")) << c.resourceType << " in " << c.theme;
    // Both names with ".." lead to the red material: "Settings/../Level/Walls" and
    // "Settings/Green/../../Level/Walls" each resolve to "Level/Walls". They must be refused with
    // exactly one error that mentions "..", while an empty type or a missing theme passes without
    // an error.
    const bool escapes = std::string(c.theme).find("..") != std::string::npos;
    EXPECT_EQ(log.Count(platform::core::LogLevel::Error), escapes ? 1u : 0u) << c.theme;
    if (escapes) {
      EXPECT_TRUE(log.Contains("..")) << c.theme;
    }
  }
}

TEST_F(ThemeTest, TheCameraColourComesFromTheThemeFolderEvenWithACameraType) {
  // Both folders hold a background, in different colours, so the result shows which one was read:
  // "#102030" for the theme name, white for the camera type.
  Write("Settings/Night/Background", ColorAssetOf("#102030"));
  Write("Settings/Wide/Background", ColorAssetOf("#FFFFFF"));
  // The MainCamera tag is needed here, as it is what would make a Template change follow the
  // camera type "Wide".
  Scene(Json::array({Json{{"id", 1}, {"name", "Camera"}, {"tag", "MainCamera"},
                          {"components", Json::array({Json{{"type", "Camera"}}, Handler(2, "Background")})}}}));
  HandlerOf("Camera").Handle(Args({.name = "Night", .cameraType = "Wide"}), NoMaterials());
  const Color got = Obj("Camera").GetComponent<platform::render::Camera>()->backgroundColor;
  EXPECT_EQ(got, Hex("#102030"));
}

TEST_F(ThemeTest, AnUnknownChangeTypeOnlyLogs) {
  Write("Settings/Green/Walls", MaterialAsset("#00FF00"));
  // The value 7 stands for no supported change type. The rest of the setup matches a working mesh
  // handler, including an existing "Green" material, so only the type can keep the wall grey.
  Scene(Json::array({Json{{"id", 1}, {"name", "Wall"},
                          {"components", Json::array({Renderer("Settings/Test/Plain"),
                                                      Handler(7, "Walls", {{"mesh", Ref(1, "MeshRenderer")}})})}}}));
  platform::core::LogCapture log;
  HandlerOf("Wall").Handle(Args({.name = "Green"}), NoMaterials());
  EXPECT_TRUE(log.Contains("7 don't support type"));
  EXPECT_EQ(MaterialColour("Wall"), Hex("#808080"));
}

TEST_F(ThemeTest, AHandlerIsAChildUnderAnotherOrBehindTheFirstOnItsObject) {
  // "Deep" sits two levels below "Top", and "Plain" between them has no handler. The rule
  // therefore has to look at all ancestors and not just at the direct parent.
  Scene(Json::array({
      Json{{"id", 1}, {"name", "Top"}, {"components", Json::array({Handler(1, "A"), Handler(1, "B")})},
           {"children", Json::array({Json{{"id", 2}, {"name", "Plain"},
                                          {"children", Json::array({Json{{"id", 3}, {"name", "Deep"},
                                                                         {"components", Json::array({Handler(1, "C")})}}})}}})}},
      Json{{"id", 4}, {"name", "Alone"}, {"components", Json::array({Handler(1, "D")})}},
      // A stored value does not outlive the rule.
      Json{{"id", 5}, {"name", "Stale"}, {"components", Json::array({Handler(1, "E", {{"isChild", true}})})}},
  }));
  auto top = Obj("Top").GetComponents<SettingHandler>();
  // The size is asserted, not merely expected, because the next lines index both handlers.
  ASSERT_EQ(top.size(), 2u);
  EXPECT_FALSE(top[0]->IsChild());
  EXPECT_TRUE(top[1]->IsChild());
  EXPECT_TRUE(HandlerOf("Top/Plain/Deep").IsChild());
  EXPECT_FALSE(HandlerOf("Alone").IsChild());
  // The scene data stores isChild as true, but this object has no handler above it or before it,
  // so the computed answer wins.
  EXPECT_FALSE(HandlerOf("Stale").IsChild());
}

// The setting's flags, applied to an object that has no template in the theme.
TEST_F(ThemeTest, TheSettingsFlagsApplyToAnObjectWithoutTemplate) {
  struct Case {
    const char* label;
    const char* tag;
    ArgsSpec args;
    bool textsOn, observerKept, scoreTextActive;
    float scale;
    bool bounced;
  };
  // Every row changes at most one setting from the defaults, so a differing column can be traced
  // to it. The target starts at scale 2: a smallest scale of 0.5 brings the ball to 0.5, while 0
  // leaves it at 2. The last three rows carry the Player tag, since they test what applies to the
  // ball.
  const Case cases[] = {
      {"defaults", "Untagged", {}, true, true, true, 2.0f, false},
      {"no score texts", "Untagged", {.texts = false}, false, true, true, 2.0f, false},
      {"no particles", "Untagged", {.particles = false}, true, false, true, 2.0f, false},
      {"bounce on a score target", "Untagged", {.bounce = true}, true, true, true, 2.0f, true},
      {"ball: smallest scale", "Player", {.minScale = 0.5f}, true, true, true, 0.5f, false},
      {"ball: scale 0 keeps it", "Player", {.minScale = 0.0f}, true, true, true, 2.0f, false},
      {"ball: no score", "Player", {.playerScore = false}, true, true, false, 2.0f, false},
  };
  auto bounce = std::make_shared<platform::physics::PhysicMaterial>();
  // Only the middle slot is filled. A score target that took its material from either neighbouring
  // slot would end up with null and fail the bounce row.
  const game::meta::SettingPhysicMaterials materials(nullptr, bounce, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // No test code writes a "Target" template for the default theme name, so the object stays in
    // place and the flags act on it directly. "Label" carries the text to be switched, and
    // "Sensor" is a trigger that must not receive the bounce material.
    auto* scene = Scene(Json::array({Json{
        {"id", 1}, {"name", "Target"}, {"tag", c.tag}, {"transform", {{"scale", {2, 2, 2}}}},
        {"components", Json::array({Json{{"type", "BoxCollider"}},
                                    Json{{"type", "ScoreObstacle"}, {"fields", {{"score", 3}}}},
                                    Json{{"type", "TextCollisionObserver"}}, Handler(0, "Target")})},
        {"children", Json::array({Json{{"id", 2}, {"name", "Label"}, {"components", Json::array({Json{{"type", "TextMesh"}}})}},
                                  Json{{"id", 3}, {"name", "Sensor"},
                                       {"components", Json::array({Json{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}})}}})}}}));
    HandlerOf("Target").Handle(Args(c.args), materials);
    // A frame runs before the checks, so that a component removal that takes effect only at the
    // end of a frame is visible to them.
    Frames(1);
    auto& target = Obj("Target");
    // The argument true includes inactive objects. In the "no score" row the label's object is
    // switched off, and a plain search would return null for the lines below to dereference.
    auto* text = target.GetComponentInChildren<platform::render::TextMesh>(true);
    // Two separate switches are checked: the texts flag disables the TextMesh component, whereas
    // the player score flag deactivates the object that holds it.
    EXPECT_EQ(text->enabled(), c.textsOn);
    EXPECT_EQ(text->gameObject().activeSelf(), c.scoreTextActive);
    EXPECT_EQ(target.GetComponent<game::observers::TextCollisionObserver>() != nullptr, c.observerKept);
    EXPECT_FLOAT_EQ(target.transform().localScale().x, c.scale);
    EXPECT_EQ(target.GetComponent<platform::physics::Collider>()->material() == bounce, c.bounced);
    auto* sensor = target.transform().Find("Sensor")->gameObject().GetComponent<platform::physics::Collider>();
    EXPECT_NE(sensor->material(), bounce) << "triggers keep their material";
    // The old scene has to go before the next case loads its own, because "Target" is looked up by
    // name and could otherwise be found in the previous scene. The extra frame lets the
    // asynchronous unload finish.
    platform::engine::SceneManager::Instance().UnloadSceneAsync(scene);
    Frames(1);
  }
}

TEST_F(ThemeTest, BounceLeavesTouchablesAndFinishesAlone) {
  auto bounce = std::make_shared<platform::physics::PhysicMaterial>();
  // All three slots hold the same material, so the lock's collider would show it whichever slot
  // were used.
  const game::meta::SettingPhysicMaterials materials(bounce, bounce, bounce);
  Scene(Json::array({
      Json{{"id", 1}, {"name", "Wall"}, {"components", Json::array({Json{{"type", "BoxCollider"}}, Handler(0, "Wall")})}},
      Json{{"id", 2}, {"name", "Lock"},
           {"components", Json::array({Json{{"type", "BoxCollider"}}, Json{{"type", "LockObstacle"}}, Handler(0, "Lock")})}},
  }));
  HandlerOf("Wall").Handle(Args({.bounce = true}), materials);
  HandlerOf("Lock").Handle(Args({.bounce = true}), materials);
  // The object types explain the two outcomes: a plain collider counts as Wall and takes the
  // material, while a LockObstacle makes its object a Finish, which is skipped.
  EXPECT_EQ(HandlerOf("Wall").GetObjectType(), SettingHandler::ObjectType::Wall);
  EXPECT_EQ(HandlerOf("Lock").GetObjectType(), SettingHandler::ObjectType::Finish);
  EXPECT_EQ(Obj("Wall").GetComponent<platform::physics::Collider>()->material(), bounce);
  EXPECT_NE(Obj("Lock").GetComponent<platform::physics::Collider>()->material(), bounce);
}

TEST_F(ThemeTest, PathPointsStayPutWhileTheTweenedObjectMoves) {
  // World positions add up along the chain: Holder at x 10 plus Mover at x 1 gives 11, and Stop, 5
  // higher, lies at (11, 5, 0). In the scene data Stop is still a child of Mover.
  Scene(Json::array({Json{
      {"id", 1}, {"name", "Holder"}, {"transform", {{"position", {10, 0, 0}}}},
      {"children", Json::array({Json{
          {"id", 2}, {"name", "Mover"}, {"transform", {{"position", {1, 0, 0}}}},
          {"components", Json::array({Json{{"type", "PathTweener"},
                                           {"fields", {{"isOnEnable", false}, {"points", Json::array({{{"point", Ref(3, "Transform")}}})}}}},
                                      Json{{"type", "MovePathTweenerPointsUpperParent"}, {"fields", {{"pathTweener", Ref(2, "PathTweener")}}}}})},
          {"children", Json::array({Json{{"id", 3}, {"name", "Stop"}, {"transform", {{"position", {0, 5, 0}}}}}})}}})}}}));
  // Obj throws when the path does not exist, so this lookup already requires Stop to have moved up
  // from Mover to Holder while the scene loaded.
  auto& stop = Obj("Holder/Stop");
  EXPECT_EQ(stop.parent(), &Obj("Holder"));
  EXPECT_EQ(stop.transform().position(), platform::math::Vector3(11, 5, 0));
  // Had Stop remained a child of Mover, this move would have dragged it along to (-20, 5, 0).
  Obj("Holder/Mover").transform().SetPosition(platform::math::Vector3(-20, 0, 0));
  EXPECT_EQ(stop.transform().position(), platform::math::Vector3(11, 5, 0));
}

}  // namespace
}  // namespace themes_test
