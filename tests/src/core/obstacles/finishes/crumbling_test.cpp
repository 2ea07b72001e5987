// The crumbling decoration: how many parts each score drops, and what a dropped part does.

#include <gtest/gtest.h>

#include "finishes_fixture.h"
#include "core/obstacles/finishes/crumbling_obstacle.h"
#include "platform/core/log.h"
#include "platform/engine/layers.h"

namespace finishes_test {
namespace {

using game::obstacles::CrumblingObstacle;
using game::obstacles::InitializedWrapper;
using game::obstacles::LockObstacle;

// Checks how a finish's score turns into fallen decoration parts, first as plain arithmetic and
// then on live objects. The fixture builds a lock with renderer children and a decoration that
// refers to them. A test then hands the decoration the start score through its wrapper, damages
// the lock and runs frames, because parts drop over frames and not inside the hit. Parts begin as
// kinematic children; a physical release frees the body and detaches the part, while a
// non-physical one destroys it.
TEST(CrumblingStages, PartsReleasedByEachScore) {
  struct Case {
    int current;
    int start;
    float stage;
    int parts;
    int released;
  };
  // The rows fit a rounded-down product of lost share and part count, with the share capped at 1
  // minus the stage until the score is empty. For example, 61 of 100 loses 0.39, times 5 is 1.95,
  // so 1 part; 1 of 100 is capped at 0.4, so 2 parts. A start of 0 gives no share, so the current
  // score alone decides between none and all.
  const Case cases[] = {
      {100, 100, 0.6f, 5, 0}, {80, 100, 0.6f, 5, 1}, {61, 100, 0.6f, 5, 1}, {60, 100, 0.6f, 5, 2},
      {50, 100, 0.6f, 5, 2},  {1, 100, 0.6f, 5, 2},  {0, 100, 0.6f, 5, 5},  {-7, 100, 0.6f, 5, 5},
      {150, 100, 0.6f, 5, 0}, {50, 100, 0.0f, 4, 2}, {10, 100, 0.0f, 4, 3}, {30, 100, 0.8f, 10, 2},
      {5, 0, 0.6f, 5, 0},     {0, 0, 0.6f, 5, 5},    {-1, 0, 0.6f, 5, 5},   {50, 100, 0.6f, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CrumblingObstacle::PartsToRelease(c.current, c.start, c.stage, c.parts), c.released)
        << c.current << " of " << c.start << ", stage " << c.stage << ", " << c.parts << " parts";
  }
}

class CrumblingTest : public FinishTest {
 protected:
  /// A finish holding `score` with a decoration of `count` parts (children of the finish).
  CrumblingObstacle* MakeDecoratedFinish(int score, int count, bool physical = true) {
    finish = MakeFinish<LockObstacle>("Lock");
    finish->Init(score);
    engine::SceneObject& object = finish->gameObject();
    for (int i = 0; i < count; ++i) {
      auto* part = engine::SceneObject::Create("Part" + std::to_string(i), &object.transform());
      part->SetLayer(kLockLayer);
      parts.push_back(part->AddComponent<render::MeshRenderer>());
      // A Ref reads as null once its object is destroyed, which the raw renderer pointers cannot
      // show, so Alive() goes through this list.
      partObjects.emplace_back(part);
    }
    // The object is inactive while the component is added, so the decoration wakes with its parts
    // and physics flag already filled in. Waking is what gives the parts their bodies.
    object.SetActive(false);
    auto* crumbling = object.AddComponent<CrumblingObstacle>();
    for (render::MeshRenderer* part : parts) crumbling->parts.emplace_back(part);
    crumbling->hasPhysical = physical;
    object.SetActive(true);
    return crumbling;
  }

  physics::Rigidbody* Body(int i) const { return parts[static_cast<std::size_t>(i)]->GetComponent<physics::Rigidbody>(); }
  // Both signs are needed: a freed body and no parent. The part must still exist and have a body,
  // so this cannot be asked about a destroyed part.
  bool Released(int i) const {
    return !Body(i)->isKinematic() && parts[static_cast<std::size_t>(i)]->transform().parent() == nullptr;
  }
  bool Alive(int i) const { return partObjects[static_cast<std::size_t>(i)].get() != nullptr; }

  LockObstacle* finish = nullptr;
  std::vector<render::MeshRenderer*> parts;
  std::vector<engine::Ref<engine::SceneObject>> partObjects;
};

TEST_F(CrumblingTest, PartsGetKinematicBodiesAndThePartsLayerWhenTheDecorationIsMade) {
  const int partsLayer = engine::LayerMask::NameToLayer(CrumblingObstacle::LOCK_PART);
  ASSERT_GE(partsLayer, 0) << "the game's layers name the parts layer";
  // If both layers were the same number, the layer check below would pass without the decoration
  // having moved anything.
  ASSERT_NE(partsLayer, kLockLayer);
  MakeDecoratedFinish(100, 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(Body(i), nullptr);
    EXPECT_TRUE(Body(i)->isKinematic());
    EXPECT_EQ(parts[static_cast<std::size_t>(i)]->gameObject().layer(), partsLayer);
  }
}

TEST_F(CrumblingTest, WithoutThePartsLayerThePartsKeepTheirsAndThatIsLogged) {
  // A build whose layers leave the parts layer out.
  const int partsLayer = engine::LayerMask::NameToLayer(CrumblingObstacle::LOCK_PART);
  // Blanking the name makes the lookup fail while the decoration is made. The name goes back right
  // after that, before the checks, since the layer names are reached through static calls and not
  // through this fixture.
  if (partsLayer >= 0) engine::LayerMask::SetLayerName(partsLayer, "");
  platform::core::LogCapture log;
  MakeDecoratedFinish(100, 2);
  if (partsLayer >= 0) engine::LayerMask::SetLayerName(partsLayer, CrumblingObstacle::LOCK_PART);
  EXPECT_EQ(parts[0]->gameObject().layer(), kLockLayer);
  EXPECT_TRUE(Body(0)->isKinematic());
  EXPECT_TRUE(log.Contains("LockPart"));
}

TEST_F(CrumblingTest, FivePartsDropTwoAtHalfTheScoreAndTheRestAtZero) {
  CrumblingObstacle* crumbling = MakeDecoratedFinish(100, 5);
  crumbling->Init(InitializedWrapper(100, nullptr));
  EXPECT_EQ(crumbling->StartScore(), 100);
  Frames(1);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Released(i)) << i;

  finish->Collision(Damage(50, nullptr, nullptr));
  Frames(2);  // one part per frame
  const bool atHalf[] = {true, true, false, false, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Released(i), atHalf[i]) << i;

  finish->Collision(Damage(25, nullptr, nullptr));  // 25 %: still the first stage
  Frames(3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Released(i), atHalf[i]) << i;

  finish->Collision(Damage(25, nullptr, nullptr));
  Frames(6);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Released(i)) << i;

  // Released parts live three seconds at most.
  Seconds(3.2f);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Alive(i)) << i;
}

TEST_F(CrumblingTest, WithoutPhysicsReleasedPartsAreDestroyedAtOnce) {
  CrumblingObstacle* crumbling = MakeDecoratedFinish(100, 5, /*physical=*/false);
  crumbling->Init(InitializedWrapper(100, nullptr));
  // This leaves 40 of 100, past the first stage, so two parts are due. Both are gone after a
  // single frame, whereas physical parts fall one per frame.
  finish->Collision(Damage(60, nullptr, nullptr));
  Frames(1);
  const bool alive[] = {false, false, true, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Alive(i), alive[i]) << i;
  // Starts at 2 because the renderers of parts 0 and 1 went with their objects.
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(Body(i)->isKinematic()) << i;
}

TEST_F(CrumblingTest, AStartScoreOfZeroDropsEverythingOnlyBecauseTheScoreIsEmpty) {
  // A finish never set up: its score is emptied without the completion ending its stream.
  CrumblingObstacle* crumbling = MakeDecoratedFinish(0, 3);
  finish->Score().SetValue(0);
  crumbling->Init(InitializedWrapper(0, nullptr));
  EXPECT_EQ(crumbling->StartScore(), 0);
  // Three parts at one per frame need three frames; the fourth is slack.
  Frames(4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Released(i)) << i;
}

TEST_F(CrumblingTest, ADecorationOnAnObjectWithoutAScoreStaysAndSaysWhy) {
  platform::core::LogCapture log;
  auto* object = engine::SceneObject::Create("Plain");
  auto* part = engine::SceneObject::Create("Part", &object->transform())->AddComponent<render::MeshRenderer>();
  object->SetActive(false);
  auto* crumbling = object->AddComponent<CrumblingObstacle>();
  crumbling->parts.emplace_back(part);
  object->SetActive(true);
  // There is no finish on this object to read a score from, so the zero in the wrapper must not
  // count as an empty score and drop the part.
  crumbling->Init(InitializedWrapper(0, nullptr));
  Frames(2);
  EXPECT_TRUE(part->GetComponent<physics::Rigidbody>()->isKinematic());
  EXPECT_TRUE(log.Contains("'Plain'"));
}

}  // namespace
}  // namespace finishes_test
