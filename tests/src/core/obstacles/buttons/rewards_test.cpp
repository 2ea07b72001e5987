// Hatch rewards: a themed table object that the reward follows through the theme's
// replacement, parents and freezes; and a set of coins that it parents and freezes.

#include <memory>
#include <string>
#include <vector>

#include "../../level/themes/themes_fixture.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "core/obstacles/buttons/obstacle_reward.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"

namespace rewards_test {

/// A freezable part (stands for a ball under the reward): records every call.
class FreezeProbe : public platform::engine::Behaviour, public game::obstacles::IFreeze {
  TR_COMPONENT(FreezeProbe, platform::engine::Behaviour)
 public:
  void Freeze(bool isFreeze) override { calls.push_back(isFreeze); }
  std::vector<bool> calls;
};

/// Holds a reward chosen in its settings, as a hatch does.
class RewardHolder : public platform::engine::Behaviour {
  TR_COMPONENT(RewardHolder, platform::engine::Behaviour)
 public:
  std::shared_ptr<game::obstacles::IObstacleReward> reward;
  static void Fields(platform::engine::FieldList<RewardHolder>& f) { f("reward", &RewardHolder::reward); }
};

namespace {

namespace engine = platform::engine;
using game::obstacles::CoinObstacle;
using game::obstacles::CoinsObstacleReward;
using game::obstacles::ObstacleReward;
using themes_test::Args;
using themes_test::Handler;
using themes_test::Json;
using themes_test::Ref;

Json Probe() { return Json{{"type", "FreezeProbe"}}; }

class RewardsTest : public themes_test::ThemeTest {
 protected:
  /// The designer's object "Target" (a probe on it, an active and an inactive child with one
  /// each) and a hatch; with `withTemplate`, the theme "Wood" holds a template for the target.
  void Build(bool withTemplate) {
    Scene(Json::array({
        Json{{"id", 1}, {"name", "Target"},
             {"components", Json::array({Probe(), Handler(0, "Target")})},
             {"children", Json::array({Json{{"id", 2}, {"name", "Ball"}, {"components", Json::array({Probe()})}},
                                       Json{{"id", 3}, {"name", "Asleep"}, {"active", false},
                                            {"components", Json::array({Probe()})}}})}},
        Json{{"id", 10}, {"name", "Hatch"}},
    }));
    if (!withTemplate) return;
    WriteTemplate("Settings/Wood/Target",
                  Json{{"id", 1}, {"name", "WoodTarget"},
                       {"components", Json::array({Probe(), Handler(0, "Target")})},
                       {"children", Json::array({Json{{"id", 2}, {"name", "WoodBall"}, {"components", Json::array({Probe()})}},
                                                 Json{{"id", 3}, {"name", "WoodAsleep"}, {"active", false},
                                                      {"components", Json::array({Probe()})}}})}});
  }
  static std::vector<bool> CallsOf(const engine::SceneObject& object) {
    auto* probe = object.GetComponent<FreezeProbe>();
    return probe != nullptr ? probe->calls : std::vector<bool>{false, false, false, false};
  }
  static std::vector<bool> CallsOf(const char* name) { return CallsOf(Obj(name)); }
};

struct ThemeCase {
  const char* name;
  bool withTemplate;
  const char* held;    ///< the object the reward holds after the theme
  const char* ball;    ///< its active child
  const char* asleep;  ///< its inactive child
};

// Whether or not the theme replaced the object, the reward parents and freezes the object that
// stands after it: the object itself and its active children, each part once.
TEST_F(RewardsTest, FollowsTheThemeThenParentsAndFreezesTheObjectThatStands) {
  const ThemeCase cases[] = {
      {"Kept", false, "Target", "Ball", "Asleep"},  // before any template is written
      {"Replaced", true, "Target", "WoodBall", "WoodAsleep"},
  };
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.withTemplate);
    ObstacleReward reward;
    reward.obstacle = &HandlerOf("Target");
    const engine::Ref<engine::SceneObject> original(&Obj("Target"));
    reward.Init();
    HandlerOf("Target").Handle(Args({.name = "Wood"}), NoMaterials());
    Frames(1);

    engine::SceneObject& held = Obj(c.held);
    ASSERT_NE(reward.obstacle.get(), nullptr);
    EXPECT_EQ(&reward.obstacle->AsBehaviour().gameObject(), &held);
    EXPECT_EQ(original.assigned() && original.get() == &held, !c.withTemplate) << "the replaced object is gone";
    reward.SetParent(Obj("Hatch").transform());
    EXPECT_EQ(held.transform().parent(), &Obj("Hatch").transform());

    reward.Freeze(true);
    reward.Freeze(false);
    EXPECT_EQ(CallsOf(held), (std::vector<bool>{true, false}));
    engine::Transform* ball = held.transform().Find(c.ball);
    engine::Transform* asleep = held.transform().Find(c.asleep);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(asleep, nullptr);
    EXPECT_EQ(CallsOf(ball->gameObject()), (std::vector<bool>{true, false}));
    EXPECT_TRUE(CallsOf(asleep->gameObject()).empty()) << "an inactive child";
    reward.Dispose();
    engine::DestroyImmediate(&held);
    engine::DestroyImmediate(&Obj("Hatch"));
  }
}

// A reward disposed before the theme follows no replacement: it keeps the replaced object's
// handle, which is dead, and its calls do nothing.
TEST_F(RewardsTest, ADisposedRewardFollowsNoReplacement) {
  Build(true);
  ObstacleReward reward;
  reward.obstacle = &HandlerOf("Target");
  reward.Init();
  reward.Dispose();
  HandlerOf("Target").Handle(Args({.name = "Wood"}), NoMaterials());
  Frames(1);
  EXPECT_EQ(reward.obstacle.get(), nullptr);
  reward.SetParent(Obj("Hatch").transform());
  reward.Freeze(true);
  ASSERT_NE(Obj("Target").transform().Find("WoodBall"), nullptr) << "the theme's object stands";
  EXPECT_TRUE(CallsOf("Target").empty());
  EXPECT_EQ(Obj("Target").transform().parent(), nullptr);
}

// Without an object the reward logs its error and its calls do nothing.
TEST_F(RewardsTest, ARewardWithoutObjectDoesNothing) {
  Build(false);
  ObstacleReward reward;
  reward.Init();
  reward.SetParent(Obj("Hatch").transform());
  reward.Freeze(true);
  reward.Dispose();
  EXPECT_EQ(Obj("Hatch").transform().childCount(), 0);
}

// Coins go under the hatch and are frozen and released with their active parts; once disposed
// the reward lets go of them.
TEST_F(RewardsTest, CoinRewardParentsAndFreezesItsCoins) {
  auto coinTemplate = engine::Resources::Load<engine::Template>("Level/Coin");
  ASSERT_NE(coinTemplate, nullptr);
  Scene(Json::array({Json{{"id", 10}, {"name", "Hatch"}}, Json{{"id", 11}, {"name", "Elsewhere"}}}));
  CoinsObstacleReward reward;
  std::vector<CoinObstacle*> coins;
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject* object = engine::Instantiate(*coinTemplate, {2.0f * i, 0, 0}, platform::math::Quaternion::identity());
    coins.push_back(object->GetComponent<CoinObstacle>());
    ASSERT_NE(coins.back(), nullptr);
    object->AddComponent<FreezeProbe>();
    reward.coinObstacles.emplace_back(coins.back());
  }
  auto* asleep = engine::SceneObject::Create("Asleep", &coins[0]->transform());
  asleep->SetActive(false);
  auto* asleepProbe = asleep->AddComponent<FreezeProbe>();

  reward.Init();
  reward.SetParent(Obj("Hatch").transform());
  reward.Freeze(true);
  reward.Freeze(false);
  for (CoinObstacle* coin : coins) {
    EXPECT_EQ(coin->transform().parent(), &Obj("Hatch").transform());
    EXPECT_EQ(CallsOf(coin->gameObject()), (std::vector<bool>{true, false}));
  }
  EXPECT_TRUE(asleepProbe->calls.empty());

  reward.Dispose();
  reward.SetParent(Obj("Elsewhere").transform());
  reward.Freeze(true);
  for (CoinObstacle* coin : coins) {
    EXPECT_EQ(coin->transform().parent(), &Obj("Hatch").transform()) << "a disposed reward moves nothing";
    EXPECT_EQ(CallsOf(coin->gameObject()).size(), 2u);
  }
}

// A hatch chooses its reward in its settings by class name, with the reward's own fields.
TEST_F(RewardsTest, RewardsAreChosenByNameInASceneFile) {
  Scene(Json::array({
      Json{{"id", 1}, {"name", "Target"}, {"components", Json::array({Handler(0, "Target")})}},
      Json{{"id", 5}, {"name", "Coin"}, {"components", Json::array({Json{{"type", "SphereCollider"}}, Json{{"type", "CoinObstacle"}}})}},
      Json{{"id", 10}, {"name", "ObjectHatch"},
           {"components", Json::array({Json{{"type", "RewardHolder"},
                                            {"fields", {{"reward", {{"type", "ObstacleReward"},
                                                                    {"fields", {{"obstacle", Ref(1, "SettingHandler")}}}}}}}}})}},
      Json{{"id", 11}, {"name", "CoinHatch"},
           {"components", Json::array({Json{{"type", "RewardHolder"},
                                            {"fields", {{"reward", {{"type", "CoinsObstacleReward"},
                                                                    {"fields", {{"coinObstacles", Json::array({Ref(5, "CoinObstacle")})}}}}}}}}})}},
  }));
  auto* objectReward = dynamic_cast<ObstacleReward*>(Obj("ObjectHatch").GetComponent<RewardHolder>()->reward.get());
  ASSERT_NE(objectReward, nullptr);
  EXPECT_EQ(objectReward->obstacle.get(), &HandlerOf("Target"));
  auto* coinReward = dynamic_cast<CoinsObstacleReward*>(Obj("CoinHatch").GetComponent<RewardHolder>()->reward.get());
  ASSERT_NE(coinReward, nullptr);
  ASSERT_EQ(coinReward->coinObstacles.size(), 1u);
  EXPECT_EQ(coinReward->coinObstacles[0].get(), Obj("Coin").GetComponent<CoinObstacle>());
}

}  // namespace
}  // namespace rewards_test
