// Wall buttons and their groups: which presses count, when a group completes and resets, what
// each reward pays, and the completion sound.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "buttons_fixture.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "meta/sound_settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"

namespace buttons_test {
namespace {

using game::obstacles::CoinObstacle;

struct SequenceCase {
  const char* name;
  int buttons;
  bool repeated;
  const char* presses;
  int completions;
  const char* pressedAfter;  ///< the buttons that count as pressed at the end
};

class PressSequences : public ButtonsTest, public ::testing::WithParamInterface<SequenceCase> {};

// A repeatable press toggles its button; the group completes only while all are pressed together
// and then starts over. A button that does not repeat takes one press and no contact after it.
TEST_P(PressSequences, CompleteWhenEveryButtonIsPressedAtOnce) {
  const SequenceCase& c = GetParam();
  Group group = MakeGroup(c.buttons, c.repeated, RewardType::Score);
  ASSERT_EQ(group.composite->Obstacles().size(), static_cast<std::size_t>(c.buttons));
  std::vector<int> contacts(c.buttons, 0);
  std::vector<rx::Disposable> counting;
  for (int i = 0; i < c.buttons; ++i)
    counting.push_back(group.buttons[i]->DetectCollision().Subscribe([&contacts, i](const CollisionWrapper&) { ++contacts[i]; }));
  int completions = 0;
  rx::Disposable done = group.composite->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });

  PressAll(c.presses);

  EXPECT_EQ(completions, c.completions);
  EXPECT_EQ(Pressed(group), c.pressedAfter);
  for (int i = 0; i < c.buttons; ++i) {
    const int presses = static_cast<int>(std::count(c.presses, c.presses + std::strlen(c.presses), static_cast<char>('A' + i)));
    EXPECT_EQ(contacts[i], c.repeated ? presses : std::min(presses, 1)) << "contacts of button " << i;
    EXPECT_EQ(group.buttons[i]->GetComponent<physics::Collider>()->enabled(), c.repeated || presses == 0)
        << "collider of button " << i;
  }
  done.Dispose();
  for (auto& d : counting) d.Dispose();
}

INSTANTIATE_TEST_SUITE_P(
    Groups, PressSequences,
    ::testing::Values(SequenceCase{"RepeatedPressReleases", 3, true, "ABA", 0, "B"},
                      SequenceCase{"ReleasedThenPressedAgainCompletes", 3, true, "ABAAC", 1, ""},
                      SequenceCase{"CompletesAgainAfterTheReset", 3, true, "ABCABC", 2, ""},
                      SequenceCase{"PressedAfterTheResetStaysPressed", 2, true, "ABA", 1, "A"},
                      SequenceCase{"TwoTogglesLeaveNothing", 2, true, "AABB", 0, ""},
                      SequenceCase{"OneRepeatableButtonCompletesEachPress", 1, true, "AAAA", 4, ""},
                      SequenceCase{"SecondPressOfAOnceButtonNeverArrives", 2, false, "AAB", 1, ""},
                      SequenceCase{"OnceGroupCompletesOnlyOnce", 2, false, "ABAB", 1, ""},
                      SequenceCase{"OneOnceButtonCompletesOnce", 1, false, "AAA", 1, ""},
                      SequenceCase{"OnceGroupHalfPressedWaits", 3, false, "AB", 0, "AB"}),
    [](const auto& param) { return std::string(param.param.name); });

// A button that does not repeat leaves its contacts after one press: its own completion follows
// a frame later. A repeatable one never completes on its own.
TEST_F(ButtonsTest, AOnceButtonCompletesItselfOneFrameAfterItsPress) {
  for (bool repeated : {false, true}) {
    Group group = MakeGroup(2, repeated, RewardType::Score);
    int own = 0;
    rx::Disposable watch = group.buttons[0]->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++own; });
    Press(0);
    Frames(2);
    EXPECT_EQ(own, repeated ? 0 : 1) << (repeated ? "repeatable" : "once");
    watch.Dispose();
    engine::DestroyImmediate(&group.composite->gameObject());
  }
}

// Inactive buttons belong to the group too, and keep it from completing until they are pressed.
TEST_F(ButtonsTest, InactiveButtonsAreFoundAndCountedAsUnpressed) {
  auto* root = engine::SceneObject::Create("Group");
  auto* composite = root->AddComponent<CompositeButtonObstacle>();
  composite->isRepeated = true;
  auto* hidden = engine::SceneObject::Create("Hidden", &root->transform());
  hidden->SetActive(false);
  auto* button = hidden->AddComponent<ButtonObstacle>();
  Frames(1);
  ASSERT_EQ(composite->Obstacles().size(), 1u);
  EXPECT_EQ(composite->Obstacles()[0].get(), button);
  EXPECT_TRUE(button->IsRepeat()) << "the group hands its repeat flag to every button";
  EXPECT_FALSE(composite->IsPressed(button));
}

struct RewardCase {
  const char* name;
  RewardType reward;
  int reports;
  int coins;
  int clones;
};

class Rewards : public ButtonsTest, public ::testing::WithParamInterface<RewardCase> {};

// Each reward pays its own kind only, once per completion, and none before it.
TEST_P(Rewards, PayTheirOwnKindOncePerCompletion) {
  const RewardCase& c = GetParam();
  config().core_ball_physics_type = 1;  // coins land on the floor instead of being thrown
  Group group = MakeGroup(2, false, c.reward, 7);
  group.composite->countCoins = 3;
  auto booster = std::make_shared<CountingCloneBooster>();
  group.composite->cloneBooster = booster;
  int reports = 0;
  rx::Disposable hits = group.composite->CollisionStream().Subscribe([&](const CollisionWrapper&) { ++reports; });

  Press(0);
  EXPECT_EQ(reports + booster->applies, 0);
  EXPECT_TRUE(engine::FindObjectsOfType<CoinObstacle>().empty());
  Press(1);

  EXPECT_EQ(reports, c.reports);
  EXPECT_EQ(static_cast<int>(engine::FindObjectsOfType<CoinObstacle>().size()), c.coins);
  EXPECT_EQ(booster->applies, c.clones);
  hits.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Rewards,
                         ::testing::Values(RewardCase{"Clone", RewardType::Clone, 0, 0, 1},
                                           RewardCase{"Coins", RewardType::Coins, 0, 3, 0},
                                           RewardCase{"Score", RewardType::Score, 1, 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// The report carries the group's score as it stands at the completion and the contact of the
// button pressed last.
TEST_F(ButtonsTest, ScoreReportCarriesTheCurrentScoreAndTheLastContact) {
  Group group = MakeGroup(3, true, RewardType::Score, 7);
  std::vector<CollisionWrapper> reports;
  rx::Disposable hits = group.composite->CollisionStream().Subscribe([&](const CollisionWrapper& r) { reports.push_back(r); });
  PressAll("CA");
  group.composite->Score().SetValue(12);
  Press(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Argument(), std::optional<int>(12));
  EXPECT_EQ(reports[0].This(), &group.buttons[1]->transform()) << "the last press's contact";
  EXPECT_EQ(reports[0].Other(), &ball()->transform());
  EXPECT_EQ(reports[0].Rigidbody(), ball()->GetComponent<physics::Rigidbody>());
  hits.Dispose();
}

// The group's own hit stream is the reward's alone: the buttons' contacts do not show on it.
TEST_F(ButtonsTest, ButtonContactsDoNotShowOnTheGroupsHitStream) {
  Group group = MakeGroup(2, true, RewardType::Clone);
  group.composite->cloneBooster = std::make_shared<CountingCloneBooster>();
  int hits = 0;
  rx::Disposable watch = group.composite->CollisionStream().Subscribe([&](const CollisionWrapper&) { ++hits; });
  PressAll("ABAB");
  EXPECT_EQ(hits, 0);
  watch.Dispose();
}

// Coins land around the spawn collider of the button pressed last, not around the others'.
TEST_F(ButtonsTest, CoinsLandAroundTheLastPressedButtonsSpawnCollider) {
  config().core_ball_physics_type = 1;
  Group group = MakeGroup(2, false, RewardType::Coins);
  group.composite->countCoins = 4;
  PressAll("BA");
  const auto coins = engine::FindObjectsOfType<CoinObstacle>();
  ASSERT_EQ(coins.size(), 4u);
  const math::Vector3 last = group.spawns[0]->transform().position();
  const math::Vector3 other = group.spawns[1]->transform().position();
  for (CoinObstacle* coin : coins) {
    const math::Vector3 at = coin->transform().position();
    EXPECT_LT((at - last).magnitude(), 2.5f) << "a coin far from the last button's spawn collider";
    EXPECT_LT((at - last).magnitude(), (at - other).magnitude()) << "a coin nearer the first button's";
  }
}

// Bad settings lose nothing: a clone group without a booster and a coin group whose button has
// no spawn collider still complete, reset and can go again.
TEST_F(ButtonsTest, MissingRewardPartsAreReportedAndTheGroupStillCompletes) {
  config().core_ball_physics_type = 1;
  for (RewardType reward : {RewardType::Clone, RewardType::Coins}) {
    Group group = MakeGroup(1, true, reward);
    group.composite->countCoins = 2;
    group.buttons[0]->coinsSpawnTransform = nullptr;
    int completions = 0;
    rx::Disposable done = group.composite->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
    PressAll("AA");
    EXPECT_EQ(completions, 2) << static_cast<int>(reward);
    done.Dispose();
    engine::DestroyImmediate(&group.composite->gameObject());
  }
}

// The completion sound is the asset's, found by its resource path, and plays once per completion
// with a volume and pitch from the asset's ranges.
TEST_F(ButtonsTest, CompletionPlaysTheWallButtonSoundFromItsAsset) {
  auto asset = engine::Resources::Load<game::meta::SoundSettingsAsset>("Level/Settings/WallButtonSoundSettings");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(std::string(CompositeButtonObstacle::SOUND_SETTINGS_PATH), "Level/Settings/WallButtonSoundSettings");
  Group group = MakeGroup(2, true, RewardType::Score);
  ASSERT_NE(group.composite->SoundSettings(), nullptr);
  const game::meta::SoundSettings& settings = group.composite->SoundSettings()->SoundSettings();
  EXPECT_EQ(settings.SoundKey().Key(), "WallButton");

  const std::size_t before = audio().plays().size();
  Press(0);
  EXPECT_EQ(audio().plays().size(), before) << "no sound before the group completes";
  Press(1);
  ASSERT_EQ(audio().plays().size(), before + 1);
  const auto& play = audio().plays().back();
  EXPECT_GE(play.params.pitch, settings.Pitch().MinValue() - 1e-4f);
  EXPECT_LE(play.params.pitch, settings.Pitch().MaxValue() + 1e-4f);
  EXPECT_GE(play.params.gain, settings.Volume().MinValue() - 1e-4f);
  EXPECT_LE(play.params.gain, settings.Volume().MaxValue() + 1e-4f);
}

}  // namespace
}  // namespace buttons_test
