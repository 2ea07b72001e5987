// Flippers: the control each configuration value gives, the side read from the hinge axis,
// paired presses, inactive flippers, the shared contact stream and the launch haptic.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/level/ball/ball.h"
#include "flippers_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_backend.h"
#include "sound/sounds_manager.h"

namespace flippers_test {
namespace {

using game::level::CustomAnglesFlipperType;
using game::level::DeterministicFlipperType;
using game::level::SectorsFlipperType;
using platform::haptics::HapticTypes;
using platform::input::PointerPhase;

// Shared base for the tests below. Started() leaves a flipper that has had one frame to pick its
// control, so tests can call Touch() on it directly.
class Flippers : public TableTest {
 protected:
  /// A flipper with nothing near it, started with control type `type`.
  FlipperBehaviour* Started(int type, const FlipperRig& rig = {}) {
    // Set before the flipper is made, because the control is picked from this value once the
    // flipper starts running.
    config().core_ball_physics_type = type;
    FlipperBehaviour* flipper = MakeFlipper(rig);
    Frames(1);
    return flipper;
  }
  // The angle the hinge spring pulls towards, not the angle reached. It reads 40 straight after
  // Touch(), while the bar itself still needs frames to get there.
  static float Target(const FlipperBehaviour* flipper) { return flipper->hingeJoint->spring().targetPosition; }
};

// --- which control ---

struct ControlCase {
  int type;
  const std::type_info* control;  // the control's exact type, nullptr for none
};

class ControlByConfiguration : public Flippers, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlByConfiguration, TheConfigurationValueChoosesTheControlOrNone) {
  LoadContent();
  // An axis with positive x marks a right flipper, so in the cases without a control the false
  // from IsRight() comes from the missing control and not from the axis.
  FlipperBehaviour* flipper = Started(GetParam().type, {.axis = {1, 0, 0}});
  if (GetParam().control == nullptr) {
    EXPECT_EQ(flipper->FlipperType(), nullptr);
    EXPECT_FALSE(flipper->IsRight());  // even with a right-hand axis
    EXPECT_FALSE(flipper->ConnectFlipper().has_value());
    flipper->Touch(true, true);
    EXPECT_EQ(Target(flipper), 0);
    return;
  }
  ASSERT_NE(flipper->FlipperType(), nullptr);
  // typeid on a reference to a polymorphic object gives its exact dynamic type. A dynamic_cast
  // would be too lenient: the controls for 3 and 4 can also be cast to CustomAnglesFlipperType,
  // the control for 1.
  const auto& control = *flipper->FlipperType();
  EXPECT_TRUE(typeid(control) == *GetParam().control) << typeid(control).name();
  EXPECT_TRUE(flipper->IsRight());
  EXPECT_TRUE(flipper->ConnectFlipper().has_value());
  flipper->Touch(true, false);
  // A press puts the control's UpSpring() on the hinge whole. The release below changes just the
  // third number, the target angle, from 40 to 0 and leaves 10000 and 45 as they were.
  EXPECT_EQ(flipper->hingeJoint->spring(), flipper->FlipperType()->UpSpring());
  EXPECT_EQ(flipper->FlipperType()->UpSpring(), (physics::JointSpring{10000, 45, 40}));
  flipper->Touch(false, false);
  EXPECT_EQ(flipper->hingeJoint->spring(), (physics::JointSpring{10000, 45, 0}));
}

// The values 2, 5 and -1 show that a gap or an out-of-range number gives no control at all, rather
// than falling back to a default one.
INSTANTIATE_TEST_SUITE_P(Values, ControlByConfiguration,
                         ::testing::Values(ControlCase{0, &typeid(TouchFlipperType)},
                                           ControlCase{1, &typeid(CustomAnglesFlipperType)}, ControlCase{2, nullptr},
                                           ControlCase{3, &typeid(DeterministicFlipperType)},
                                           ControlCase{4, &typeid(SectorsFlipperType)}, ControlCase{5, nullptr},
                                           ControlCase{-1, nullptr}));

TEST_F(Flippers, WithoutContentAFlipperWaitsFrameByFrameAndIgnoresTouches) {
  config().core_ball_physics_type = 0;
  FlipperBehaviour* flipper = MakeFlipper({});
  Frames(3);
  EXPECT_EQ(flipper->FlipperType(), nullptr);
  flipper->Touch(true, false);
  EXPECT_EQ(Target(flipper), 0);
  // One frame after the content arrives is enough, since the waiting flipper tries again by itself
  // and need not be made anew.
  LoadContent();
  Frames(1);
  ASSERT_NE(flipper->FlipperType(), nullptr);
  flipper->Touch(true, false);
  EXPECT_EQ(Target(flipper), 40);
}

// --- side from the hinge axis ---

struct SideCase {
  Vector3 axis;
  bool right;
};

class SideFromAxis : public Flippers, public ::testing::WithParamInterface<SideCase> {};

// Either component is enough on its own and a negative one does not cancel it: {0.2, -1, 0} sums
// to -0.8 yet is right because x > 0. The z component plays no part, so {0, 0, 1} and {0, 0, -1}
// are both left.
TEST_P(SideFromAxis, APositiveXOrYOnTheAxisMakesARightFlipper) {
  LoadContent();
  FlipperBehaviour* flipper = Started(0, {.axis = GetParam().axis});
  EXPECT_EQ(flipper->IsRight(), GetParam().right);
  EXPECT_EQ(flipper->FlipperType()->IsRight(), GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(Axes, SideFromAxis,
                         ::testing::Values(SideCase{{0, 0, 1}, false}, SideCase{{-1, 0, 0}, false},
                                           SideCase{{1, 0, 0}, true}, SideCase{{0, 1, 0}, true},
                                           SideCase{{0, -1, 0}, false}, SideCase{{0, 0, -1}, false},
                                           SideCase{{0.2f, -1, 0}, true}, SideCase{{-1, 0.1f, 0}, true}));

// --- paired presses ---

struct PairCase {
  // 1 is the one-side mode; with 0 and 2 a press on either half raises both flippers.
  int flippersType;
  bool pressRight;
  bool leftMoves;
  bool rightMoves;
};

class OneSideMode : public Flippers, public ::testing::WithParamInterface<PairCase> {};

TEST_P(OneSideMode, APressMovesItsOwnHalfOnlyInOneSideModeAndAnyReleaseDropsEveryFlipper) {
  LoadContent();
  config().core_ball_physics_type = 0;
  FlipperBehaviour* left = MakeFlipper({.name = "left", .pivot = {-3, 0, 0}, .axis = {0, -1, 0}});
  // Mirror image of the left flipper: the opposite axis makes it a right one, and the negative
  // length points its bar back towards the centre.
  FlipperBehaviour* right =
      MakeFlipper({.name = "right", .pivot = {3, 0, 0}, .axis = {0, 1, 0}, .length = -2});
  // The dispatcher carries the injected finger events to the flippers; the direct Touch() calls
  // further down do not go through it.
  MakeDispatcher();
  Frames(1);
  config().core_flippers_type = GetParam().flippersType;  // read at every press

  Finger(1, PointerPhase::Down, Half(GetParam().pressRight));
  // An injected touch takes effect when a frame runs, so the targets are read after this step.
  Frames(1);
  EXPECT_EQ(Target(left), GetParam().leftMoves ? 40 : 0);
  EXPECT_EQ(Target(right), GetParam().rightMoves ? 40 : 0);

  // Raise both by hand, then release from the half that was pressed: both drop.
  left->Touch(true, false);
  right->Touch(true, true);
  Finger(1, PointerPhase::Up, Half(GetParam().pressRight));
  Frames(1);
  // In mode 1 the finger had raised just one flipper, so raising both by hand is what gives the
  // second zero its meaning: a release does not look at the side, even where a press does.
  EXPECT_EQ(Target(left), 0);
  EXPECT_EQ(Target(right), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, OneSideMode,
                         ::testing::Values(PairCase{1, false, true, false}, PairCase{1, true, false, true},
                                           PairCase{0, false, true, true}, PairCase{0, true, true, true},
                                           PairCase{2, false, true, true}));

TEST_F(Flippers, AnInactiveFlipperIgnoresPressesAndReleasesAlike) {
  LoadContent();
  FlipperBehaviour* flipper = Started(0);
  flipper->gameObject().SetActive(false);
  flipper->Touch(true, false);
  EXPECT_EQ(Target(flipper), 0);

  flipper->gameObject().SetActive(true);
  flipper->Touch(true, false);
  flipper->gameObject().SetActive(false);
  flipper->Touch(false, false);
  // The release was dropped, not stored or applied, so a flipper switched off while raised keeps
  // its target of 40.
  EXPECT_EQ(Target(flipper), 40);
}

TEST_F(Flippers, APressSwingsTheFlipperUpOnItsHingeAndAReleaseLetsItFallBack) {
  LoadContent();
  FlipperBehaviour* flipper = Started(0);
  MakeDispatcher();
  Finger(1, PointerPhase::Down, Half(false));
  // Twenty frames let the spring carry the bar to its target and settle. This test checks the
  // measured hinge angle, hence the tolerance of 2 degrees.
  Frames(20);
  EXPECT_NEAR(flipper->hingeJoint->angle(), 40, 2);
  Finger(1, PointerPhase::Up, Half(false));
  Frames(20);
  EXPECT_NEAR(flipper->hingeJoint->angle(), 0, 2);
}

// --- contacts and the launch haptic ---

class FlipperContacts : public Flippers {
 protected:
  void SetUp() override {
    Flippers::SetUp();
    LoadContent();
    config().core_ball_physics_type = 0;
    left = MakeFlipper({.name = "left", .pivot = {-3, 0, 0}, .axis = {0, -1, 0}});
    right = MakeFlipper({.name = "right", .pivot = {3, 0, 0}, .axis = {0, 1, 0}, .length = -2});
    // The two haptics differ so that a recorded value tells which flipper played it.
    left->launchHaptic = HapticTypes::HeavyImpact;
    right->launchHaptic = HapticTypes::Warning;
    Frames(1);
    // Taken after the first frame, because ConnectFlipper() has no value until a control exists.
    // Subscribing through the left flipper also delivers the right one's contacts, as the stream
    // is shared.
    contacts = left->ConnectFlipper()->Subscribe([this](FlipperBehaviour* const& f) { contacted.push_back(f); });
  }
  void TearDown() override {
    // The callback writes into this fixture while the stream is shared beyond it, so the
    // subscription has to end before the fixture goes.
    contacts.Dispose();
    Flippers::TearDown();
  }
  /// A ball dropped (along -z) onto the middle of one flipper's bar; waits for the contact.
  void DropOn(FlipperBehaviour* flipper) {
    const Vector3 pivot = flipper->transform().position();
    // Each bar reaches from its pivot towards the centre: the left one is hit at -3 + 1 = -2, the
    // right one at 3 - 1 = 2.
    const float x = pivot.x + (flipper == left ? 1.0f : -1.0f);
    physics::Rigidbody* ball = MakeBall({x, 0, 1.2f});
    const std::size_t before = contacted.size();
    // Compared with the count before the drop, since contacts pile up over several drops in one
    // test. Stopping at the first new one keeps the ball from adding more; 60 frames is the limit
    // if it misses.
    for (int i = 0; i < 60 && contacted.size() == before; ++i) Frames(1);
    ASSERT_GT(contacted.size(), before) << "the ball never reached " << flipper->name();
    engine::Destroy(&ball->gameObject());
    // Lets the removal go through, so the next drop starts with no old ball in play.
    Frames(1);
  }

  FlipperBehaviour* left = nullptr;
  FlipperBehaviour* right = nullptr;
  std::vector<FlipperBehaviour*> contacted;
  platform::rx::Disposable contacts;
};

TEST_F(FlipperContacts, EveryBallContactOfAnyFlipperIsPublishedOnOneSharedStream) {
  DropOn(right);
  DropOn(left);
  EXPECT_EQ(contacted, (std::vector<FlipperBehaviour*>{right, left}));
  EXPECT_TRUE(haptics().empty());  // nothing pressed
}

TEST_F(FlipperContacts, ThePressedFlipperStaysSilentWhenTheBallHitsItself) {
  left->Touch(true, false);
  DropOn(left);
  EXPECT_TRUE(haptics().empty());
}

TEST_F(FlipperContacts, ThePressedFlipperPlaysItsHapticWhenTheBallHitsTheOtherFlipperFirst) {
  left->Touch(true, false);
  DropOn(right);
  EXPECT_EQ(haptics(), (std::vector<HapticTypes>{HapticTypes::HeavyImpact}));
  DropOn(right);  // only the first contact after the press counts
  EXPECT_EQ(haptics().size(), 1u);
}

// The left flipper ignores a contact with itself, but for the right flipper the same contact is
// one with another flipper, so the right one's Warning is heard.
TEST_F(FlipperContacts, WithBothPressedTheOtherFlippersSubscriptionPlaysIt) {
  left->Touch(true, false);
  right->Touch(true, true);
  DropOn(left);
  EXPECT_EQ(haptics(), (std::vector<HapticTypes>{HapticTypes::Warning}));
}

TEST_F(FlipperContacts, AReleaseDisarmsTheHaptic) {
  left->Touch(true, false);
  left->Touch(false, false);
  DropOn(right);
  EXPECT_TRUE(haptics().empty());
}

TEST_F(FlipperContacts, TwoPressesWithoutAReleaseKeepTheFirstArmedAndTheReleaseEndsOnlyTheLater) {
  left->Touch(true, false);
  left->Touch(true, false);
  left->Touch(false, false);
  DropOn(right);
  // The second press did not replace the first subscription. The release took away the second, and
  // the first was left to play once.
  EXPECT_EQ(haptics(), (std::vector<HapticTypes>{HapticTypes::HeavyImpact}));

  // Without the release both armed subscriptions play at the first contact.
  left->Touch(true, false);
  left->Touch(true, false);
  DropOn(right);
  // The list is not cleared in between: 1 from the first part plus 2 now. A total of 4 would mean
  // the earlier subscription had outlived its contact.
  EXPECT_EQ(haptics().size(), 3u);
}

TEST_F(FlipperContacts, AContactFromAnObjectNotTaggedPlayerIsNotPublished) {
  physics::Rigidbody* stone = MakeBall({-2, 0, 1.2f});
  // Place and height match DropOn(left), so the tag is what sets this body apart from a ball that
  // is published.
  stone->gameObject().SetTag("Untagged");
  Frames(40);
  EXPECT_LT(stone->position().z, 0.6f);  // it did reach the flipper
  EXPECT_TRUE(contacted.empty());
}

TEST_F(Flippers, WithNoControlTheSharedStreamNeverEmits) {
  LoadContent();
  FlipperBehaviour* flipper = Started(2);
  std::vector<FlipperBehaviour*> seen;
  // Subscribes through the type itself, because a flipper without a control hands out no stream.
  // The callback refers to the local list, so it is disposed before the test returns.
  platform::rx::Disposable d =
      TouchFlipperType::ConnectFlipper().Subscribe([&](FlipperBehaviour* const& f) { seen.push_back(f); });
  MakeBall({flipper->transform().position().x + 1, 0, 1.2f});
  Frames(40);
  EXPECT_TRUE(seen.empty());
  d.Dispose();
}

TEST_F(Flippers, ABallContactPlaysTheFlippersSoundButAnotherBodyOnThePlayerLayerDoesNot) {
  LoadContent();
  FlipperBehaviour* flipper = Started(0);
  flipper->soundSettings = game::meta::SoundSettings(game::sound::AudioKey("Coin"), false, {1, 1}, {1, 1});
  auto& backend = *engine().GetService<platform::audio::AudioSystem>().nullBackend();
  // Called before the count is taken, so that anything its first use might play is already
  // included in it.
  game::sound::SoundsManager::Instance();
  const std::size_t before = backend.plays().size();

  physics::Rigidbody* stone = MakeBall({1, 0, 1.2f});  // on the layer, but no ball component
  Frames(40);
  ASSERT_LT(stone->position().z, 0.6f);
  EXPECT_EQ(backend.plays().size(), before);
  // Cleared away so the ball can fall on the same spot and any new play is its own.
  engine::Destroy(&stone->gameObject());
  Frames(1);

  physics::Rigidbody* ball = MakeBall({1, 0, 1.2f});
  // This component is the one difference from the stone above, which had the same place, height
  // and layer and made no sound.
  ball->gameObject().AddComponent<game::level::PlayerBehaviour>();
  Frames(40);
  // Greater rather than equal, since a ball may touch the bar more than once in 40 frames.
  ASSERT_GT(backend.plays().size(), before);
  // Copied before the reference play below, which becomes the new last entry. Comparing the two
  // names avoids writing the clip's name into the test.
  const std::string played = backend.plays().back().clip->clipName();
  game::sound::SoundsManager::PlayFirst("Coin");  // the clip the flipper's key plays
  EXPECT_EQ(played, backend.plays().back().clip->clipName());
}

}  // namespace
}  // namespace flippers_test
