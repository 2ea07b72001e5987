// Mementos: what each one saves and puts back.

#include <string>
#include <vector>

#include "core/obstacles/impulse/mementos.h"
#include "impulse_fixture.h"
#include "platform/math/quaternion.h"

namespace impulse_test {
namespace {

using game::obstacles::ColliderMemento;
using game::obstacles::MementoContainer;
using game::obstacles::RigidbodyMemento;
using game::obstacles::SceneObjectMemento;
using game::obstacles::TransformMemento;
using game::obstacles::TransformParameters;

class MementoTest : public ImpulseTest {};

TEST_F(MementoTest, TransformMementoKeepsThePositionAndWhatItsParameterAdds) {
  struct Case {
    TransformParameters parameters;
    bool keepsRotation;
    bool keepsScale;
  };
  // The position comes back whichever parameter is chosen; rotation and scale come back only when
  // they are named, and otherwise keep their later values.
  const Case cases[] = {
      {TransformParameters::Position, false, false},
      {TransformParameters::Rotation, true, false},
      {TransformParameters::Scale, false, true},
  };
  const math::Quaternion savedRotation = math::Quaternion::Euler(0, 0, 30);
  const math::Quaternion laterRotation = math::Quaternion::Euler(0, 40, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.parameters));
    auto* parent = engine::SceneObject::Create("Parent");
    // The scaled parent makes world and local values differ: world position (1, 2, 3) is (0.5, 1,
    // 1.5) locally. A memento that saved one and restored the other would miss the target.
    parent->transform().SetLocalScale({2, 2, 2});
    auto* target = engine::SceneObject::Create("Target", &parent->transform());
    auto* memento = target->AddComponent<TransformMemento>();
    memento->saveParameters = c.parameters;
    target->transform().SetPosition({1, 2, 3});
    target->transform().SetRotation(savedRotation);
    target->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    memento->Save();

    target->transform().SetPosition({-4, 0, 9});
    target->transform().SetRotation(laterRotation);
    target->transform().SetLocalScale({3, 3, 3});
    memento->Apply();

    EXPECT_TRUE(Near(target->transform().position(), {1, 2, 3})) << Str(target->transform().position());
    const math::Quaternion expectedRotation = c.keepsRotation ? savedRotation : laterRotation;
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(math::Quaternion::Dot(target->transform().rotation(), expectedRotation)), 1, 1e-4);
    const math::Vector3 expectedScale = c.keepsScale ? math::Vector3(0.5f, 0.5f, 0.5f) : math::Vector3(3, 3, 3);
    EXPECT_TRUE(Near(target->transform().localScale(), expectedScale)) << Str(target->transform().localScale());
    engine::Destroy(*parent);
    Frames(1);
  }
}

// Applying without a save is allowed and writes the memento's starting values: position zero and
// the identity rotation. A quaternion of all zeros would be no rotation at all, which is what the
// checks on the dot product and the up vector guard against.
TEST_F(MementoTest, TransformMementoAppliedBeforeAnySaveLeavesAUsableRotation) {
  auto* target = engine::SceneObject::Create("Target");
  auto* memento = target->AddComponent<TransformMemento>();
  memento->saveParameters = TransformParameters::Rotation;
  target->transform().SetPosition({1, 1, 1});
  target->transform().SetRotation(math::Quaternion::Euler(10, 20, 30));
  memento->Apply();
  EXPECT_TRUE(Near(target->transform().position(), {0, 0, 0}));
  const math::Quaternion r = target->transform().rotation();
  EXPECT_NEAR(std::abs(math::Quaternion::Dot(r, math::Quaternion::identity())), 1, 1e-5);
  // The rotation still turns vectors: up stays up.
  EXPECT_TRUE(Near(target->transform().up(), {0, 1, 0}));
}

TEST_F(MementoTest, ColliderMementoRestoresEachCollidersFirstSavedFlag) {
  auto* target = engine::SceneObject::Create("Target");
  auto* a = target->AddComponent<physics::BoxCollider>();
  auto* b = target->AddComponent<physics::SphereCollider>();
  auto* memento = target->AddComponent<ColliderMemento>();
  memento->components = {engine::Ref<physics::Collider>(a), engine::Ref<physics::Collider>(b)};
  // The two colliders start with different flags, so restoring the same value to both would fail.
  b->SetEnabled(false);
  memento->Save();  // a on, b off

  a->SetEnabled(false);
  b->SetEnabled(true);
  memento->Save();  // a second save keeps the first flags
  memento->Apply();
  EXPECT_TRUE(a->enabled());
  EXPECT_FALSE(b->enabled());

  // A collider listed later is saved by the next save; the others keep their first flags.
  auto* c = target->AddComponent<physics::CapsuleCollider>();
  memento->components.push_back(engine::Ref<physics::Collider>(c));
  // Collider a is off during this save, yet it comes back on below, so the flag from the first
  // save was not overwritten. Collider c is on when it is first saved and is switched off only
  // afterwards.
  a->SetEnabled(false);
  memento->Save();
  c->SetEnabled(false);
  memento->Apply();
  EXPECT_TRUE(a->enabled());
  EXPECT_TRUE(c->enabled());
}

TEST_F(MementoTest, SceneObjectMementoPutsTheObjectsOwnActiveFlagBack) {
  // With the parent inactive, the target is inactive in the hierarchy in both passes. A memento
  // that read that state instead of the object's own flag would fail the pass with true.
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active);
    auto* parent = engine::SceneObject::Create("Parent");
    auto* target = engine::SceneObject::Create("Target", &parent->transform());
    auto* memento = target->AddComponent<SceneObjectMemento>();
    target->SetActive(active);
    parent->SetActive(false);  // the parent's flag is not the object's own
    memento->Save();
    target->SetActive(!active);
    memento->Apply();
    EXPECT_EQ(target->activeSelf(), active);
    engine::Destroy(*parent);
    Frames(1);
  }
}

TEST_F(MementoTest, RigidbodyMementoPutsBackFlagsAndThePlaneVelocity) {
  physics::Rigidbody* body = MakeBody({0, 0, 0});
  auto* memento = body->gameObject().AddComponent<RigidbodyMemento>();
  Frames(1);
  body->SetVelocity({1, 2, 3});
  memento->Save();

  body->SetVelocity({-5, 0, 7});
  memento->Apply();
  // The z speed is dropped: neither the saved 3 nor the later 7 survives, so a restored body moves
  // only in the x-y plane.
  EXPECT_TRUE(Near(body->velocity(), {1, 2, 0})) << Str(body->velocity());
  EXPECT_FALSE(body->isKinematic());

  // A kinematic body is made kinematic again.
  body->SetIsKinematic(true);
  // Unlike the collider memento, this one replaces its record on each save: the first save held a
  // body that was not kinematic, and the apply below must follow the second.
  memento->Save();
  body->SetIsKinematic(false);
  memento->Apply();
  EXPECT_TRUE(body->isKinematic());
}

// Both calls must cope with a missing body, and neither may add one to the object.
TEST_F(MementoTest, RigidbodyMementoWithoutABodyDoesNothing) {
  auto* target = engine::SceneObject::Create("Target");
  auto* memento = target->AddComponent<RigidbodyMemento>();
  memento->Save();
  memento->Apply();
  EXPECT_EQ(target->GetComponent<physics::Rigidbody>(), nullptr);
}

TEST_F(MementoTest, ContainerSavesAndAppliesItsMementosInOrder) {
  auto* target = engine::SceneObject::Create("Target");
  auto* position = target->AddComponent<TransformMemento>();
  auto* active = target->AddComponent<SceneObjectMemento>();
  auto* container = target->AddComponent<MementoContainer>();
  // The container also lists itself, which without a guard would make Save and Apply call
  // themselves without end.
  container->mementoes = {engine::Ref<game::obstacles::BaseObstacleMemento>(position),
                          engine::Ref<game::obstacles::BaseObstacleMemento>(active),
                          engine::Ref<game::obstacles::BaseObstacleMemento>(container)};
  target->transform().SetPosition({4, 5, 6});
  container->Save();  // listing itself is skipped, not followed for ever
  target->transform().SetPosition({0, 0, 0});
  target->SetActive(false);
  // The target, and with it the container, is inactive at this point, so applying must not depend
  // on the object being active.
  container->Apply();
  EXPECT_TRUE(Near(target->transform().position(), {4, 5, 6}));
  EXPECT_TRUE(target->activeSelf());
}

}  // namespace
}  // namespace impulse_test
