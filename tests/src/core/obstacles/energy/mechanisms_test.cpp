// Switches and the mechanisms they drive: the side a ball must come from, the group that passes
// a switch's state on, the moving part and the hatch that holds a reward.

#include <cmath>

#include "core/obstacles/energy/button_mechanism_obstacle.h"
#include "core/obstacles/energy/mechanisms.h"
#include "energy_fixture.h"
#include "platform/physics/rigidbody.h"

namespace energy_test {

using game::obstacles::ActivateData;
using game::obstacles::ButtonMechanismObstacle;
using game::obstacles::CollisionWrapper;
using game::obstacles::GroupMechanismController;
using game::obstacles::HatchWay;
using game::obstacles::IMechanism;
using game::obstacles::MotionMechanismObstacle;
using game::obstacles::WallMechanismObstacle;

/// A switch that records the states it is asked to show, and lets the test ask whether a contact
/// would flip it.
class RecordingSwitch : public ButtonMechanismObstacle {
  TR_COMPONENT(RecordingSwitch, ButtonMechanismObstacle)

 public:
  using ButtonMechanismObstacle::Activate;
  using ButtonMechanismObstacle::CanCollisionActivate;
  // The state is recorded before the base class runs, so a request that the base ignores is logged
  // too. The using declaration above keeps the Activate without arguments callable, which this
  // override would otherwise hide; a toggle through it also ends up here.
  void Activate(const ActivateData& data) override {
    shown.push_back(data.IsEnable());
    ButtonMechanismObstacle::Activate(data);
  }
  std::vector<bool> shown;
};

/// A mechanism that records each activation.
class RecordingMechanism : public engine::Behaviour, public IMechanism {
  TR_COMPONENT(RecordingMechanism, engine::Behaviour)

 public:
  // The group reads this to decide whether to drop the mechanism after its first use.
  bool IsOnce() const override { return once; }
  void Activate(const ActivateData& data) override { received.push_back(data.IsEnable()); }
  bool once = false;
  std::vector<bool> received;
};

/// A reward that records what the hatch asks of it.
class RecordingReward final : public game::obstacles::IObstacleReward {
 public:
  void Init() override { calls.push_back("init"); }
  void SetParent(engine::Transform& parent) override {
    calls.push_back("parent");
    parentSet = &parent;
  }
  void Dispose() override { calls.push_back("dispose"); }
  // The two directions get separate names, so that one list shows both the order of the calls and
  // the state asked for.
  void Freeze(bool isFreeze) override { calls.push_back(isFreeze ? "freeze" : "release"); }
  std::vector<std::string> calls;
  engine::Transform* parentSet = nullptr;
};

namespace {

class MechanismTest : public EnergyTest {
 protected:
  /// An animator on `object` with one bool parameter.
  static platform::anim::Animator* AnimatorWith(engine::SceneObject& object, const char* parameterName) {
    auto* animator = object.AddComponent<platform::anim::Animator>();
    auto controller = std::make_shared<platform::anim::AnimatorController>();
    platform::anim::AnimatorParameter parameter;
    parameter.name = parameterName;
    parameter.type = platform::anim::ParameterType::Bool;
    controller->parameters.push_back(parameter);
    animator->SetController(controller);
    return animator;
  }

  template <class T>
  T* Add(const std::string& name, engine::Transform* parent = nullptr) {
    return engine::SceneObject::Create(name, parent)->AddComponent<T>();
  }
};

// The sign s is -1 while unpressed and +1 while pressed. A ball straight above gives d = (0, -1,
// 0), so the product is 1 when unpressed and -1 when pressed. The offsets have length 1, so their
// height is the cosine: 0.51 passes the 0.5 limit and 0.49 does not.
TEST_F(MechanismTest, SwitchTakesOnlyBallsFromItsActivatingSide) {
  // activateAngle 90: d . (s u) must be above 0.5, d the direction from the ball to the switch.
  struct Case {
    const char* name;
    float activateAngle;
    bool pressed;
    float target;          // energy needed: above 0 leaves the switch uncharged
    math::Vector3 offset;  // ball position relative to the switch, whose up is +Y
    bool expected;
  } cases[] = {
      {"unpressed, ball straight above", 90, false, 0, {0, 1, 0}, true},
      {"unpressed, ball straight below", 90, false, 0, {0, -1, 0}, false},
      {"unpressed, just inside the cone", 90, false, 0, {std::sqrt(1 - 0.51f * 0.51f), 0.51f, 0}, true},
      {"unpressed, just outside the cone", 90, false, 0, {std::sqrt(1 - 0.49f * 0.49f), 0.49f, 0}, false},
      {"unpressed, level with it", 90, false, 0, {1, 0, 0}, false},
      {"pressed, ball below", 90, true, 0, {0, -1, 0}, true},
      {"pressed, ball above", 90, true, 0, {0, 1, 0}, false},
      {"pressed, just outside the cone below", 90, true, 0, {std::sqrt(1 - 0.49f * 0.49f), -0.49f, 0}, false},
      {"no angle: any side", 0, false, 0, {0, -1, 0}, true},
      {"no angle, uncharged", 0, false, 5, {0, 1, 0}, false},
      {"right side but uncharged", 90, false, 5, {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* sw = MakeRechargeable<RecordingSwitch>("Switch", c.target, 0, {2, 3, 0});
    sw->activateAngle = c.activateAngle;
    // Pressing goes through a real activation, so the pressed rows need a switch that can be
    // activated; all of them use target 0.
    if (c.pressed) sw->Activate();
    ASSERT_EQ(sw->isPressed(), c.pressed);
    auto* ball = engine::SceneObject::Create("Ball");
    // The ball sits two units away, so the direction has to be normalised: unnormalised, the 0.49
    // row would give 0.98 and wrongly pass.
    ball->transform().SetPosition(sw->transform().position() + c.offset * 2.0f);
    auto* body = ball->AddComponent<platform::physics::Rigidbody>();
    body->SetUseGravity(false);
    const CollisionWrapper contact(body, nullptr, &sw->transform(), &ball->transform(), {});
    EXPECT_EQ(sw->CanCollisionActivate(contact), c.expected);
    // Both objects go at once, so no switch or ball of this row is still in the scene for the
    // next.
    engine::DestroyImmediate(&sw->gameObject());
    engine::DestroyImmediate(ball);
  }
}

TEST_F(MechanismTest, SwitchTogglesReportsAndChargesItself) {
  auto* sw = MakeRechargeable<RecordingSwitch>("Switch", 0, 2);
  auto* lamp = MakeRechargeable("Lamp", 10, 0);
  Link(*sw, {lamp});
  std::vector<bool> reported;
  // The cast selects the activation interface as the source of the stream. Subscribing before the
  // first frame also proves that showing the start state is not reported, as the list below holds
  // only the two toggles.
  auto sub = game::obstacles::Observe<ActivateData>(static_cast<game::obstacles::IActivateMechanism&>(*sw))
                 .Subscribe([&](const ActivateData& d) { reported.push_back(d.IsEnable()); });
  Frames(1);
  EXPECT_EQ(sw->shown, (std::vector<bool>{false}));  // its start state, shown at the first frame
  sw->Activate();
  sw->Activate();
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_EQ(sw->shown, (std::vector<bool>{false, true, false}));
  // Each of the two activations passes on the switch's own energy of 2, whether it presses or
  // releases: 2 + 2 = 4, well below the lamp's target of 10.
  EXPECT_FLOAT_EQ(lamp->CurrentEnergy(), 4);
  EXPECT_FALSE(sw->IsDisposed());
}

TEST_F(MechanismTest, OnceOnlySwitchStopsAfterItsFirstActivation) {
  auto* sw = MakeRechargeable<RecordingSwitch>("Switch", 0, 0);
  sw->isOnce = true;
  sw->animator = AnimatorWith(sw->gameObject(), ButtonMechanismObstacle::kIsPressed);
  Frames(1);
  sw->Activate();
  EXPECT_TRUE(sw->IsDisposed());
  EXPECT_TRUE(sw->animator->GetBool(ButtonMechanismObstacle::kIsPressed));
  int completions = 0;
  // The subscription comes after the activation that used the switch up, so a late listener must
  // still learn of the completion. Two frames are allowed for it, and exactly one must arrive.
  auto sub = sw->CompleteStream().Subscribe([&](const game::obstacles::CompleteWrapper&) { ++completions; });
  Frames(2);
  EXPECT_EQ(completions, 1);
  sw->Activate(ActivateData(false));  // a used once-only switch no longer changes its look
  EXPECT_TRUE(sw->animator->GetBool(ButtonMechanismObstacle::kIsPressed));
}

TEST_F(MechanismTest, GroupPassesASwitchStateToTheOthersAndDropsUsedOnceOnlyOnes) {
  auto* group = Add<GroupMechanismController>("Group");
  engine::Transform* root = &group->transform();
  auto* s1 = MakeRechargeable<RecordingSwitch>("S1", 0, 0);
  auto* s2 = MakeRechargeable<RecordingSwitch>("S2", 0, 0);
  auto* once = MakeRechargeable<RecordingSwitch>("OnceSwitch", 0, 0);
  once->isOnce = true;
  // The switches must be under the root before Init, which gathers the group's members from its
  // children.
  for (auto* s : {s1, s2, once}) s->transform().SetParent(root);
  auto* keeps = Add<RecordingMechanism>("Keeps", root);
  auto* used = Add<RecordingMechanism>("Used", root);
  used->once = true;
  auto* hidden = Add<RecordingMechanism>("Hidden", root);
  hidden->gameObject().SetActive(false);  // inactive children are not part of the group
  Frames(1);
  // The first frame made each switch show its start state; clearing that leaves only what the
  // group and the activations cause.
  for (auto* s : {s1, s2, once}) s->shown.clear();
  group->Init(game::obstacles::InitializedWrapper{});
  // Three switches plus Keeps and Used make five; Hidden is left out.
  ASSERT_EQ(group->mechanisms.size(), 5u);

  s1->Activate();  // pressed
  EXPECT_TRUE(s1->shown == std::vector<bool>{true}) << "the raising switch is not asked again";
  EXPECT_EQ(s2->shown, (std::vector<bool>{true}));
  EXPECT_EQ(s2->isPressed(), false) << "other switches only change their look";
  EXPECT_EQ(keeps->received, (std::vector<bool>{true}));
  EXPECT_EQ(used->received, (std::vector<bool>{true}));
  // The once-only mechanisms it reached (the once-only switch among them) leave the list.
  ASSERT_EQ(group->mechanisms.size(), 3u);
  // The list holds interface pointers, whose address may differ from that of the component, so
  // each expected pointer is cast to the interface before the comparison. The order shows that
  // removal keeps the remaining members in sequence.
  EXPECT_EQ(group->mechanisms[0].get(), static_cast<IMechanism*>(s1));
  EXPECT_EQ(group->mechanisms[1].get(), static_cast<IMechanism*>(s2));
  EXPECT_EQ(group->mechanisms[2].get(), static_cast<IMechanism*>(keeps));

  // S2 was shown as pressed earlier, but its own state stayed unpressed, so this toggle raises
  // true and not false. S1 therefore gets a second true.
  s2->Activate();  // pressed
  EXPECT_EQ(s1->shown, (std::vector<bool>{true, true}));
  EXPECT_EQ(keeps->received, (std::vector<bool>{true, true}));
  EXPECT_EQ(used->received, (std::vector<bool>{true})) << "dropped after its one use";

  once->Activate();
  once->Activate();  // the group listens to a once-only switch for its first event only
  // Two activations add a single true. The switch had already left the list of mechanisms, yet its
  // own first event still reaches the group: leaving the list ends what it receives, not what it
  // sends.
  EXPECT_EQ(keeps->received, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(hidden->received.empty());
}

TEST_F(MechanismTest, MotionTogglesBetweenItsTwoPlaces) {
  auto* motion = Add<MotionMechanismObstacle>("Door");
  // A position away from both ends shows that the first frame really moves the part to
  // startPosition.
  motion->transform().SetLocalPosition({9, 9, 9});
  motion->startPosition = {0, 0, 0};
  motion->endPosition = {2, 0, 0};
  motion->duration = 0.5f;
  Frames(1);
  EXPECT_EQ(motion->transform().localPosition(), math::Vector3(0, 0, 0));

  struct Step {
    float wait;
    float expectedX;
    bool expectedMoved;
  } steps[] = {{1.0f, 2, true}, {1.0f, 0, false}, {1.0f, 2, true}};
  for (const Step& s : steps) {
    motion->Activate(ActivateData(false));  // the data does not matter
    // Each wait of 1 is twice the duration of 0.5, so the part has arrived before the next toggle.
    AdvanceGameTime(s.wait);
    EXPECT_NEAR(motion->transform().localPosition().x, s.expectedX, 1e-4f);
    EXPECT_EQ(motion->isMoved(), s.expectedMoved);
  }

  // Sent back before it arrives: the part heads for the other end from where it is.
  motion->Activate(ActivateData(true));
  // The steps left the part at x = 2, so it is now heading for 0 and is stopped halfway through
  // its time. The wide bounds below only require it to be between the ends, without fixing the
  // shape of the motion.
  AdvanceGameTime(0.25f);
  const float midway = motion->transform().localPosition().x;
  EXPECT_GT(midway, 0.1f);
  EXPECT_LT(midway, 1.9f);
  // The second toggle reverses the target to endPosition again, so the part must finish at 2 and
  // not at 0.
  motion->Activate(ActivateData(true));
  AdvanceGameTime(1.0f);
  EXPECT_NEAR(motion->transform().localPosition().x, 2, 1e-4f);
}

TEST_F(MechanismTest, WallShowsTheStateItIsGiven) {
  auto* object = engine::SceneObject::Create("Wall");
  // The object stays inactive while it is put together, so the wall wakes only once its animator
  // and isUp are set.
  object->SetActive(false);
  auto* animator = AnimatorWith(*object, WallMechanismObstacle::kIsUp);
  auto* wall = object->AddComponent<WallMechanismObstacle>();
  wall->animator = animator;
  wall->isUp = true;
  object->SetActive(true);
  Frames(1);
  EXPECT_TRUE(animator->GetBool(WallMechanismObstacle::kIsUp));
  // The repeated false tells setting from toggling: a wall that flipped on each call would be up
  // again after the second.
  for (bool state : {false, false, true}) {
    wall->Activate(ActivateData(state));
    EXPECT_EQ(animator->GetBool(WallMechanismObstacle::kIsUp), state);
  }
}

TEST_F(MechanismTest, HatchHoldsItsRewardWhileClosed) {
  auto* object = engine::SceneObject::Create("Hatch");
  // Waking the hatch initialises its reward, so the reward and the other fields must be in place
  // before the object becomes active.
  object->SetActive(false);
  auto* holder = engine::SceneObject::Create("Holder", &object->transform());
  auto* player = object->AddComponent<platform::anim::SequencePlayer>();
  auto* hatch = object->AddComponent<HatchWay>();
  auto reward = std::make_shared<RecordingReward>();
  hatch->obstacleReward = reward;
  hatch->rewardTransform = &holder->transform();
  hatch->playableDirector = player;
  hatch->openAnimation = std::make_shared<platform::anim::AnimationClip>();
  hatch->closeAnimation = std::make_shared<platform::anim::AnimationClip>();
  object->SetActive(true);
  EXPECT_EQ(reward->calls, (std::vector<std::string>{"init"}));

  // The hatch starts closed, so this step attaches the reward to the holder and freezes it. The
  // reward's own init has already run and must not be repeated.
  hatch->Init();
  EXPECT_EQ(reward->calls, (std::vector<std::string>{"init", "parent", "freeze"}));
  EXPECT_EQ(reward->parentSet, &holder->transform());
  EXPECT_FALSE(hatch->isOpen());

  struct Step {
    bool open;
    const char* call;
    std::shared_ptr<platform::anim::AnimationClip> clip;
  } steps[] = {{true, "release", hatch->openAnimation}, {false, "freeze", hatch->closeAnimation},
               {true, "release", hatch->openAnimation}};
  for (const Step& s : steps) {
    // The data is the opposite of the state expected afterwards, so a hatch that followed it
    // instead of toggling would fail on the first step.
    hatch->Activate(ActivateData(!s.open));  // the data does not matter
    EXPECT_EQ(hatch->isOpen(), s.open);
    EXPECT_EQ(reward->calls.back(), s.call);
    // Both clips are empty, so this compares which object the player holds, not what the clip
    // contains.
    EXPECT_EQ(player->clip, s.clip);
  }
  // Destroy takes effect later, unlike DestroyImmediate, so a frame must pass before the reward is
  // disposed of. The test's own shared pointer keeps the reward readable after the hatch is gone.
  engine::Destroy(object);
  Frames(1);
  EXPECT_EQ(reward->calls.back(), "dispose");
}

// Neither a reward nor a holder is set, so Init and the opening must both cope with their absence.
// Only the opening clip is given, as the single activation never closes the hatch.
TEST_F(MechanismTest, HatchWithoutRewardOnlyPlaysItsAnimations) {
  auto* object = engine::SceneObject::Create("Hatch");
  auto* player = object->AddComponent<platform::anim::SequencePlayer>();
  auto* hatch = object->AddComponent<HatchWay>();
  hatch->playableDirector = player;
  hatch->openAnimation = std::make_shared<platform::anim::AnimationClip>();
  hatch->Init();
  hatch->Activate(ActivateData(true));
  EXPECT_TRUE(hatch->isOpen());
  EXPECT_EQ(player->clip, hatch->openAnimation);
}

}  // namespace
}  // namespace energy_test
