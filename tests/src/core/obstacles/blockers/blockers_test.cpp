// Ice: the share of pieces each strike knocks off, the interval between counted strikes, the
// lock it puts on obstacles and balls, and the blocker chosen in a scene file.

#include <memory>
#include <string>
#include <vector>

#include "../impulse/impulse_fixture.h"
#include "core/obstacles/blockers/blocker_component.h"
#include "core/obstacles/blockers/ice_behaviour.h"
#include "core/obstacles/blockers/ice_blocker.h"
#include "core/obstacles/impulse/impulse_obstacles.h"
#include "platform/engine/reflect.h"
#include "platform/engine/scene.h"
#include "platform/engine/serialization.h"
#include "platform/physics/collider.h"

namespace impulse_test {
namespace {

using game::obstacles::BlockerComponent;
using game::obstacles::BlockerData;
using game::obstacles::IceBehaviour;
using game::obstacles::IceBlocker;

// Strikes are handed straight to the ice's collision handler, so a test decides exactly when each
// one lands; pieces are judged by whether their body is still kinematic.
class IceTest : public ImpulseTest {
 protected:
  /// Ice made in code with `parts` kinematic pieces.
  IceBehaviour* MakeIce(int parts, int startDestroyCount, float collisionDelay = 0) {
    auto* object = engine::SceneObject::Create("Ice");
    // The object stays inactive until its collider, settings and pieces are in place, so the ice
    // never becomes active half configured.
    object->SetActive(false);
    object->AddComponent<physics::SphereCollider>()->SetRadius(0.75f);
    auto* ice = object->AddComponent<IceBehaviour>();
    ice->collisionType = CollisionType::Collision;
    ice->startDestroyCount = startDestroyCount;
    // With the default of 0, several strikes in the same frame all count; the share test relies on
    // this.
    ice->collisionDelay = collisionDelay;
    ice->destroyDelayFrom = 0.1f;
    ice->destroyDelayTo = 0.3f;
    ice->hideDuration = 0.1f;
    for (int i = 0; i < parts; ++i) {
      auto* piece = engine::SceneObject::Create("Piece" + std::to_string(i), &object->transform());
      auto* body = piece->AddComponent<physics::Rigidbody>();
      // Kinematic stands for "still held": Released() reports a piece as soon as its body stops
      // being kinematic, so every piece must start this way.
      body->SetIsKinematic(true);
      body->SetUseGravity(false);
      ice->parts.push_back(engine::Ref<physics::Rigidbody>(body));
    }
    object->SetActive(true);
    return ice;
  }

  void Strike(IceBehaviour& ice) {
    // One striker is made on first use, far from the ice so that physics adds no contact of its
    // own, and is reused for the rest of the test.
    if (!striker_) striker_ = MakeBody({20, 0, 0}, "Striker");
    Handler<IceBehaviour>::Call(ice, ContactRecord(ice, *striker_, {0.5f, 0, 0}), CollisionType::Collision);
  }

  /// The pieces let go so far, by index.
  static std::vector<int> Released(const IceBehaviour& ice) {
    // Pieces already destroyed are skipped, so a result is only complete when read before the
    // released pieces have shrunk away.
    std::vector<int> out;
    for (std::size_t i = 0; i < ice.parts.size(); ++i)
      if (const physics::Rigidbody* body = ice.parts[i].get(); body != nullptr && !body->isKinematic())
        out.push_back(static_cast<int>(i));
    return out;
  }

  // Half open: Range(0, 3) gives 0, 1, 2, and equal bounds give an empty list.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
  }

  static engine::Scene* TestScene() {
    auto& scenes = engine::SceneManager::Instance();
    if (engine::Scene* active = scenes.GetActiveScene()) return active;
    return scenes.CreateScene("Blockers");
  }

  physics::Rigidbody* striker_ = nullptr;
};

// Each strike but the last frees parts / count pieces, rounded down, in index order. With 10
// pieces and 3 strikes that is 3, 3 and then the remaining 4; with 2 pieces and 3 strikes the
// share is 0, so both pieces wait for the last strike.
TEST_F(IceTest, EachStrikeReleasesItsShareAndTheLastOneTheRest) {
  struct Case {
    const char* name;
    int parts;
    int destroyCount;
    // The number of entries is also the number of strikes made, which is why counts of 0 and -2
    // have a single entry.
    std::vector<std::vector<int>> releasedAfterStrike;  // cumulative
  };
  const Case cases[] = {
      {"10 pieces, 3 strikes", 10, 3, {Range(0, 3), Range(0, 6), Range(0, 10)}},
      {"2 pieces, 3 strikes: the share rounds down to none", 2, 3, {{}, {}, {0, 1}}},
      {"6 pieces, 2 strikes", 6, 2, {Range(0, 3), Range(0, 6)}},
      {"a count of 0 breaks at the first strike", 4, 0, {Range(0, 4)}},
      {"a negative count breaks at the first strike", 3, -2, {Range(0, 3)}},
      {"no pieces at all", 0, 2, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IceBehaviour* ice = MakeIce(c.parts, 3);
    // Replaces the 3 given to MakeIce, so each case also shows that Init's count wins over the one
    // set on the component.
    ice->Init(c.destroyCount);
    int completions = 0;
    const rx::Disposable watch = ice->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
    Frames(1);
    for (std::size_t strike = 0; strike < c.releasedAfterStrike.size(); ++strike) {
      SCOPED_TRACE("strike " + std::to_string(strike + 1));
      // Checked before every strike, so ice that completes too early fails at the following
      // strike.
      EXPECT_EQ(completions, 0);
      Strike(*ice);
      EXPECT_EQ(Released(*ice), c.releasedAfterStrike[strike]);
    }
    // Broken at once by the last strike; further strikes change nothing.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(ice->IsBroken());
    EXPECT_FALSE(ice->GetComponent<physics::Collider>()->enabled());
    // The handler is called directly, not through physics, so this covers a strike that still
    // arrives after the collider is switched off.
    Strike(*ice);
    EXPECT_EQ(completions, 1);
    engine::Destroy(ice->gameObject());
    Frames(1);
  }
}

// The interval is measured from the last counted strike, or from the making of the ice if there is
// none yet. With a delay of 0.5 and strikes at 0.6, 0.9 and 1.15, the second comes 0.3 after the
// first and is dropped; the third is 0.55 after the first and counts, though only 0.25 after the
// dropped one. The total is 2.
TEST_F(IceTest, StrikesCloserThanTheDelayCountOnce) {
  struct Case {
    const char* name;
    float collisionDelay;
    std::vector<float> strikeAt;  // seconds of real time after the ice is made
    int counted;
  };
  const Case cases[] = {
      {"no delay: every strike counts", 0, {0.1f, 0.12f, 0.14f}, 3},
      {"a strike right after the ice is made is ignored", 0.5f, {0.2f}, 0},
      {"spaced strikes all count", 0.5f, {0.6f, 1.2f, 1.8f}, 3},
      {"a quick second strike is ignored", 0.5f, {0.6f, 0.8f, 1.2f}, 2},
      {"ignored strikes do not restart the interval", 0.5f, {0.6f, 0.9f, 1.15f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four strikes are needed and no case counts more than three, so the ice never breaks here and
    // the count can be read at the end.
    IceBehaviour* ice = MakeIce(8, 4, c.collisionDelay);
    const float made = engine::Time::unscaledTime();
    for (float at : c.strikeAt) {
      // Strike times are offsets from the making of the ice, so only the part not yet elapsed is
      // advanced: going from 0.6 to 1.2 moves the clock by about 0.6.
      AdvanceRealTime(made + at - engine::Time::unscaledTime());
      Strike(*ice);
    }
    EXPECT_EQ(ice->CurrentCollisionCount(), c.counted);
    engine::Destroy(ice->gameObject());
    Frames(1);
  }
}

TEST_F(IceTest, BrokenIceGoesAwayAfterItsDelayAndItsPiecesShrinkAway) {
  IceBehaviour* ice = MakeIce(3, 1);
  ice->impulse = 2;
  // These references can still be asked whether their objects live after destruction, when the raw
  // ice pointer must no longer be used.
  const engine::Ref<engine::SceneObject> iceObject(&ice->gameObject());
  const engine::Ref<engine::SceneObject> piece(&ice->parts[0]->gameObject());
  Frames(1);
  Strike(*ice);
  EXPECT_NE(ice->parts[0]->velocity().x, 0);  // pushed sideways only
  EXPECT_EQ(ice->parts[0]->velocity().y, 0);
  // 0.05 is below the shortest destroy delay of 0.1, so the ice must still be there. The next wait
  // brings the total to 0.55, past the longest delay plus the hide time, 0.3 + 0.1 = 0.4.
  Seconds(0.05f);
  EXPECT_TRUE(iceObject.alive());
  Seconds(0.5f);
  EXPECT_FALSE(iceObject.alive());
  EXPECT_FALSE(piece.alive());
}

// --- the lock ---

/// An obstacle that counts the contacts it handles.
class LockedProbe : public game::obstacles::BaseCollisionTriggeredObstacle {
  TR_COMPONENT(LockedProbe, game::obstacles::BaseCollisionTriggeredObstacle)

 public:
  int handled = 0;

 protected:
  using BaseCollisionTriggeredObstacle::Collision;
  // Declaring this override would hide the base class's other members named Collision; the using
  // declaration above keeps them visible.
  void Collision(const CollisionWrapper&, CollisionType) override { ++handled; }
};

TEST_F(IceTest, IceLocksAnObstacleUntilItsLastStrike) {
  // A stay contact is reported again and again while the ball is inside, so once the lock opens
  // the obstacle can react without the ball having to leave and enter again.
  LockedProbe* obstacle =
      MakeObstacle<LockedProbe>({0, 0, 0}, true, CollisionType::TriggerStay, "Locked", {4, 4, 4});
  auto* component = obstacle->gameObject().AddComponent<BlockerComponent>();
  auto ice = std::make_shared<IceBlocker>();
  ice->DestroyCount = 2;
  component->Blocker = ice;
  // The blocker has to be assigned before Init, because Init is what puts the ice on the obstacle.
  obstacle->blocker = component;
  obstacle->Init();

  IceBehaviour* made = ice->Ice();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform().parent(), &obstacle->transform());
  EXPECT_TRUE(Near(made->transform().localPosition(), {0, 0, 0}));
  EXPECT_EQ(made->DestroyCount(), 2);  // the blocker's count replaces the template's
  // The template brings its own delay; without this reset the two strikes below, made in one
  // frame, would not be sure to both count.
  made->collisionDelay = 0;

  int completions = 0;
  // Watches the component rather than the ice blocker inside it, so this also checks that the
  // component passes the completion on.
  const rx::Disposable watch = game::obstacles::Observe<CompleteWrapper>(*component).Subscribe(
      [&](const CompleteWrapper&) { ++completions; });
  MakeBody({1.5f, 0, 0}, "Ball inside the obstacle, beside the ice");
  Seconds(0.2f);
  EXPECT_EQ(obstacle->handled, 0);  // locked: the ball's stay goes unhandled
  EXPECT_FALSE(component->IsDisposed());

  Strike(*made);
  EXPECT_FALSE(component->IsDisposed());
  Strike(*made);
  // Open in the same frame as the last strike.
  EXPECT_TRUE(component->IsDisposed());
  EXPECT_TRUE(obstacle->IsNotBlocked());
  EXPECT_EQ(completions, 1);
  // No new body is made and nothing is moved: the handled contacts come from the ball that was
  // there all along.
  Seconds(0.1f);
  EXPECT_GT(obstacle->handled, 0);
}

TEST_F(IceTest, TheBallWaitsInsideTheIceUntilItBreaks) {
  game::level::PlayerBehaviour* ball = MakeBall({0, 0, 0});
  auto* component = ball->gameObject().AddComponent<BlockerComponent>();
  auto ice = std::make_shared<IceBlocker>();
  ice->DestroyCount = 1;
  component->Blocker = ice;
  Frames(1);
  // The component alone does not freeze the ball; the ice exists only after this call, so Ice()
  // must not be read earlier.
  ball->Init(game::obstacles::InitializedWrapper(100, nullptr));  // start of play puts the lock on
  ASSERT_NE(ice->Ice(), nullptr);
  EXPECT_TRUE(ball->IsFreeze());
  ice->Ice()->collisionDelay = 0;
  Strike(*ice->Ice());
  // No frame runs after the strike: the ball is released within the strike call itself.
  EXPECT_FALSE(ball->IsFreeze());
}

TEST_F(IceTest, IceWithNothingToLockLeavesTheLockOpenAndSaysSo) {
  auto ice = std::make_shared<IceBlocker>();
  // Without a transform there is nothing to hang ice on, so the blocker opens at once; a lock left
  // closed here could never be struck open.
  ice->Init(BlockerData(nullptr));
  EXPECT_TRUE(ice->IsDisposed());
  // A subscriber that comes after the lock opened (as the ball does) still hears of it.
  int completions = 0;
  const rx::Disposable watch =
      game::obstacles::Observe<CompleteWrapper>(*ice).Subscribe([&](const CompleteWrapper&) { ++completions; });
  EXPECT_EQ(completions, 1);
}

// An empty component counts as open from the start, and Init and Dispose on it do nothing. Unlike
// an ice blocker that opens for want of a target, it sends no completion even to a late
// subscriber, so code that waits must look at IsDisposed() too.
TEST_F(IceTest, ABlockerComponentWithoutABlockerIsOpen) {
  auto* object = engine::SceneObject::Create("Holder");
  auto* component = object->AddComponent<BlockerComponent>();
  EXPECT_TRUE(component->IsDisposed());
  component->Init(BlockerData(&object->transform()));
  component->Dispose();
  int completions = 0;
  const rx::Disposable watch = game::obstacles::Observe<CompleteWrapper>(*component).Subscribe(
      [&](const CompleteWrapper&) { ++completions; });
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(object->transform().childCount(), 0);
}

// Disposing only opens the lock; the ice object is removed by breaking, not by this call.
TEST_F(IceTest, DisposingTheIceBlockerOpensTheLockAndKeepsTheIce) {
  auto* object = engine::SceneObject::Create("Holder");
  auto ice = std::make_shared<IceBlocker>();
  ice->Init(BlockerData(&object->transform()));
  ASSERT_NE(ice->Ice(), nullptr);
  ice->Dispose();
  EXPECT_TRUE(ice->IsDisposed());
  // Gives a removal put off to the end of the frame the chance to happen, so the check below would
  // notice it.
  Frames(1);
  EXPECT_NE(ice->Ice(), nullptr);
}

// --- the blocker in a scene file ---

TEST_F(IceTest, SceneFilesChooseTheBlockerByClassAndCopiesOwnTheirOwn) {
  // The component's "Blocker" is an object written in place, with its class name and fields, while
  // the obstacle's "blocker" is a reference to a component on the object with id 1.
  const engine::Json objects = engine::Json::parse(R"([
    {"id": 1, "name": "Locked", "layer": 15,
     "components": [
       {"type": "BoxCollider", "fields": {"isTrigger": true}},
       {"type": "BlockerComponent", "fields": {"Blocker": {"type": "IceBlocker", "fields": {"DestroyCount": 5}}}},
       {"type": "DirectionCollisionObstacle", "fields": {"collisionType": 2, "blocker": {"ref": 1, "component": "BlockerComponent"}}}
     ]}])");
  engine::Scene* scene = TestScene();
  std::vector<engine::SceneObject*> built = engine::BuildObjects(objects, *scene, nullptr, "test scene");
  ASSERT_EQ(built.size(), 1u);
  auto* component = built[0]->GetComponent<BlockerComponent>();
  ASSERT_NE(component, nullptr);
  auto* ice = dynamic_cast<IceBlocker*>(component->Blocker.get());
  ASSERT_NE(ice, nullptr);
  EXPECT_EQ(ice->DestroyCount, 5);
  EXPECT_EQ(built[0]->GetComponent<game::obstacles::DirectionCollisionObstacle>()->Blocker(), component);

  engine::SceneObject* copy = engine::Instantiate(*built[0]);
  auto* copied = copy->GetComponent<BlockerComponent>();
  auto* copiedIce = dynamic_cast<IceBlocker*>(copied->Blocker.get());
  ASSERT_NE(copiedIce, nullptr);
  // The blocker is held by a shared pointer, so copying the pointer alone would leave two objects
  // on one lock, and breaking one's ice would open both. The copy needs its own blocker with the
  // same count of 5.
  EXPECT_NE(copiedIce, ice);
  EXPECT_EQ(copiedIce->DestroyCount, 5);
  // The reference must follow the copy: its obstacle points to the component beside it, not to the
  // one on the source object.
  EXPECT_EQ(copy->GetComponent<game::obstacles::DirectionCollisionObstacle>()->Blocker(), copied);
}

TEST_F(IceTest, AnUnknownBlockerClassIsAClearSceneError) {
  // In order: a class name that is not known, an object with no class name, and a number where an
  // object is expected.
  const char* bad[] = {
      R"([{"id": 1, "components": [{"type": "BlockerComponent", "fields": {"Blocker": {"type": "FireBlocker"}}}]}])",
      R"([{"id": 1, "components": [{"type": "BlockerComponent", "fields": {"Blocker": {"fields": {}}}}]}])",
      R"([{"id": 1, "components": [{"type": "BlockerComponent", "fields": {"Blocker": 3}}]}])",
  };
  engine::Scene* scene = TestScene();
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Caught by hand rather than with a throw macro, so that the message can be examined too.
    try {
      engine::BuildObjects(engine::Json::parse(text), *scene, nullptr, "bad scene");
      ADD_FAILURE() << "loaded";
    } catch (const engine::SerializationError& e) {
      EXPECT_NE(std::string(e.what()).find("Blocker"), std::string::npos) << e.what();
    }
  }
  // A null blocker is none.
  auto built = engine::BuildObjects(
      engine::Json::parse(R"([{"id": 1, "components": [{"type": "BlockerComponent", "fields": {"Blocker": null}}]}])"),
      *scene, nullptr, "scene");
  EXPECT_EQ(built.at(0)->GetComponent<BlockerComponent>()->Blocker, nullptr);
}

// Uses the ice as its template sets it up, with only the strike count changed, so template data
// that cannot load or break shows here.
TEST_F(IceTest, TheIceTemplateLoadsAndBreaks) {
  auto* object = engine::SceneObject::Create("Holder");
  auto ice = std::make_shared<IceBlocker>();
  ice->DestroyCount = 1;
  ice->Init(BlockerData(&object->transform()));
  IceBehaviour* made = ice->Ice();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->parts.empty());
  for (const auto& part : made->parts) {
    // Stops the test at a missing piece, since the next line reads through the reference.
    ASSERT_TRUE(part.alive());
    EXPECT_TRUE(part->isKinematic());
  }
  // The template's own delay is left in force and also runs from the making of the ice, so time
  // must pass before the first strike can count.
  AdvanceRealTime(1);
  Strike(*made);
  EXPECT_TRUE(ice->IsDisposed());
  for (const auto& part : made->parts) EXPECT_FALSE(part->isKinematic());
  Seconds(1.5f);
  // Once the broken ice has been destroyed, Ice() gives null instead of a stale pointer; the local
  // pointer made is not cleared and must not be used from here on.
  EXPECT_EQ(ice->Ice(), nullptr);
}

}  // namespace
}  // namespace impulse_test
