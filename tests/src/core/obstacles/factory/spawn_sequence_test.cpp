// Spawn sequences: children hidden from the first frame, shown one at a time from the start of
// play, each until its object is destroyed, growing back to their authored scale.

#include <memory>
#include <string>
#include <vector>

#include "core/obstacles/factory/spawn_sequence.h"
#include "factory_fixture.h"

namespace factory_test {
namespace {

using game::obstacles::InitializedWrapper;
using game::obstacles::PlayerFactoryObstacle;
using game::obstacles::ScoreObstacle;
using game::obstacles::SpawnPlayerFactorySequenceBehaviour;
using game::obstacles::SpawnScoreSequenceBehaviour;

// Builds a parent with a sequence component and a row of children, and watches them through
// references that survive their destruction. A test makes the sequence, runs a frame so the
// children are hidden, starts play through StartPlay and then destroys the shown child to bring on
// the next one. SetUp and TearDown come from FactoryTest and are also called by hand between
// cases.
class SpawnSequenceTest : public FactoryTest {
 protected:
  /// A sequence of type S with one child of type T per scale, named "Child0", "Child1", ...
  template <class S, class T>
  S* MakeSequence(const std::vector<Vector3>& scales) {
    auto* parent = engine::SceneObject::Create("Sequence");
    children_.clear();
    for (std::size_t i = 0; i < scales.size(); ++i) {
      auto* child = engine::SceneObject::Create("Child" + std::to_string(i), &parent->transform());
      child->transform().SetLocalPosition({static_cast<float>(i) * 2, 0, 0});
      child->transform().SetLocalScale(scales[i]);
      child->AddComponent<physics::BoxCollider>();
      child->AddComponent<T>();
      children_.emplace_back(child);
    }
    // The sequence component is added last, so all children with their colliders and obstacles are
    // in place whenever it first looks for them.
    return parent->AddComponent<S>();
  }

  // Gives null once the child has been destroyed, which is why Shown and ColliderOn check the
  // pointer first. An index outside the last made sequence throws.
  engine::SceneObject* Child(int index) const { return children_.at(static_cast<std::size_t>(index)).get(); }
  // False means either hidden or destroyed; a test that has to tell the two apart must look at
  // Child itself.
  bool Shown(int index) const {
    engine::SceneObject* child = Child(index);
    return child != nullptr && child->activeSelf();
  }
  bool ColliderOn(int index) const {
    engine::SceneObject* child = Child(index);
    auto* box = child != nullptr ? child->GetComponent<physics::BoxCollider>() : nullptr;
    return box != nullptr && box->enabled();
  }

  // Init only starts the sequence; the frame after it gives the first child the chance to appear
  // before the test looks.
  void StartPlay(game::obstacles::IStartInitialized& sequence) {
    sequence.Init(InitializedWrapper(0, nullptr));
    Frames(1);
  }

 private:
  std::vector<engine::Ref<engine::SceneObject>> children_;
};

TEST_F(SpawnSequenceTest, ChildrenAppearOneAtATimeAndGrowToTheirAuthoredScale) {
  struct Case {
    std::string label;
    bool factories;
  };
  for (const Case& c : std::vector<Case>{{"score targets", false}, {"ball factories", true}}) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    const std::vector<Vector3> scales = {{2, 2, 2}, {0, 0, 0}, {0.5f, 1, 1.5f}};
    // The two sequence types are unrelated in the conditional expression, so one branch is cast to
    // their common interface and the other converts to it.
    game::obstacles::IStartInitialized* sequence =
        c.factories ? static_cast<game::obstacles::IStartInitialized*>(
                          MakeSequence<SpawnPlayerFactorySequenceBehaviour, PlayerFactoryObstacle>(scales))
                    : MakeSequence<SpawnScoreSequenceBehaviour, ScoreObstacle>(scales);
    Frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(i)) << i;

    StartPlay(*sequence);
    // The authored scale zero grows to one.
    const std::vector<Vector3> grown = {{2, 2, 2}, {1, 1, 1}, {0.5f, 1, 1.5f}};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("child " + std::to_string(i));
      ASSERT_TRUE(Shown(i));
      EXPECT_TRUE(ColliderOn(i));
      for (int later = i + 1; later < 3; ++later) {
        EXPECT_FALSE(Shown(later));
        EXPECT_FALSE(ColliderOn(later));
      }
      // After 0.25 s the growth must be under way but not finished. For the child that grows to
      // {1, 1, 1}, with a length of about 1.73, the length must lie between 0.05 and about 1.68.
      // After 0.65 s in total the full scale must be reached.
      Seconds(0.25f);
      const Vector3 half = Child(i)->transform().localScale();
      EXPECT_GT(half.magnitude(), 0.05f);
      EXPECT_LT(half.magnitude(), grown[i].magnitude() - 0.05f) << Str(half);
      Seconds(0.4f);
      EXPECT_TRUE(Near(Child(i)->transform().localScale(), grown[i])) << Str(Child(i)->transform().localScale());
      // Shown until its object goes; the next appears on the next frame.
      Seconds(1);
      // More than a second after the child is fully grown the next one is still hidden: time alone
      // does not move the sequence on, only the destruction below does.
      if (i + 1 < 3) {
        EXPECT_FALSE(Shown(i + 1));
      }
      engine::Destroy(Child(i));
      Frames(2);
    }
  }
}

// Each case destroys some children at a chosen moment, then walks through the ones that should
// still get a turn. With child 1 gone, for example, destroying child 0 must bring up child 2
// directly, without the sequence waiting on the missing one.
TEST_F(SpawnSequenceTest, DestroyedChildrenAreSkipped) {
  struct Case {
    std::string label;
    std::vector<int> destroyedBeforePlay;
    std::vector<int> destroyedWhileFirstShown;
    std::vector<int> shownInTurn;  ///< the children shown, in order
  };
  const std::vector<Case> cases = {
      {"the first gone before play: the second comes first", {0}, {}, {1, 2}},
      {"the middle one gone before play: the last follows the first", {1}, {}, {0, 2}},
      {"the middle one gone while waiting its turn", {}, {1}, {0, 2}},
      {"all gone before play: nothing is shown", {0, 1, 2}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    auto* sequence = MakeSequence<SpawnScoreSequenceBehaviour, ScoreObstacle>({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    Frames(1);
    // The children are destroyed after the frame that hides them, and another frame passes before
    // play starts, so the sequence meets them already gone.
    for (int index : c.destroyedBeforePlay) engine::Destroy(Child(index));
    Frames(1);
    StartPlay(*sequence);
    // Child 0 is on show at this point and child 1 is waiting, so the sequence has to notice a
    // loss among children it has already lined up.
    for (int index : c.destroyedWhileFirstShown) engine::Destroy(Child(index));
    Frames(1);
    for (int index : c.shownInTurn) {
      SCOPED_TRACE("child " + std::to_string(index));
      ASSERT_TRUE(Shown(index));
      for (int other = 0; other < 3; ++other)
        if (other != index) {
          EXPECT_FALSE(Shown(other)) << other;
        }
      engine::Destroy(Child(index));
      Frames(2);
    }
    int shown = 0;
    for (int other = 0; other < 3; ++other) shown += Shown(other) ? 1 : 0;
    EXPECT_EQ(shown, 0);
  }
}

// Init comes before any frame, so the first frame's hiding of the children runs after play has
// begun. It must leave child 0 visible and still keep child 1 hidden until its turn.
TEST_F(SpawnSequenceTest, PlayStartedBeforeTheFirstFrameIsNotUndone) {
  auto* sequence = MakeSequence<SpawnScoreSequenceBehaviour, ScoreObstacle>({{1, 1, 1}, {1, 1, 1}});
  sequence->Init(InitializedWrapper(0, nullptr));
  Frames(2);
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(Shown(1));
}

}  // namespace
}  // namespace factory_test
