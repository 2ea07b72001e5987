/*
 * Tests the object pool: which instance a rent hands out, when a new one is made, and which misuse
 * is refused. Most tests build a pool from an inactive prefab made in code, and one loads its
 * templates from the test's resources. Instances go round from the idle stock to the renter and
 * back through Return, and the tests follow them by pointer, by active state and by the pool's
 * count of idle ones. Destruction is only requested at first and completed by a later frame, so a
 * pool must recognise instances that are already marked.
 */
#include "support/test_data.h"
#include "utils/helpers/universal_objects_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../corlune/extensions/engine_fixture.h"
#include "platform/engine/engine.h"

namespace {

using game::utils::UniversalObjectsPool;
using platform::engine::SceneObject;
using platform::math::Quaternion;
using platform::math::Vector3;

class PooledThing : public platform::engine::Behaviour {
  TR_COMPONENT(PooledThing, platform::engine::Behaviour)
 public:
  std::string tag;
  // Lists `tag` as a field under that name. The tests read it from rented instances to see that
  // the values of the prefab or template came along.
  static void Fields(platform::engine::FieldList<PooledThing>& f) { f("tag", &PooledThing::tag); }
};

class PoolTest : public ::testing::Test, public utils_test::EngineFixture {
 public:
  PoolTest() : EngineFixture(tablerun::testing::DataFolder("tests/src/utils/helpers")) {}

 protected:
  PooledThing* MakePrefab() {
    SceneObject* prefab = SceneObject::Create("Prefab");
    auto* thing = prefab->AddComponent<PooledThing>();
    thing->tag = "prefab";
    // The prefab is inactive, so a rented copy that is active must have been switched on by the
    // pool.
    prefab->SetActive(false);
    return thing;
  }
  // Copies of the prefab in the scene (they are named after it); the prefab itself not counted.
  static int Copies() {
    int copies = 0;
    // Passing true includes inactive objects, which is needed because idle instances are switched
    // off. The prefab is left out by its exact name, so copies must be named differently.
    for (PooledThing* t : platform::engine::FindObjectsOfType<PooledThing>(true))
      if (t->gameObject().name() != "Prefab") ++copies;
    return copies;
  }
};

TEST_F(PoolTest, StartSizeMakesThatManyInactiveInstances) {
  UniversalObjectsPool<PooledThing> pool(MakePrefab(), 2);
  EXPECT_EQ(Copies(), 2);
  EXPECT_EQ(pool.Count(), 2);
  for (PooledThing* t : platform::engine::FindObjectsOfType<PooledThing>(true)) EXPECT_FALSE(t->gameObject().activeSelf());

  PooledThing* first = pool.Rent();
  PooledThing* second = pool.Rent();
  EXPECT_EQ(Copies(), 2);
  PooledThing* third = pool.Rent();  // both start instances are out: a new one is made
  EXPECT_EQ(Copies(), 3);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_TRUE(third->gameObject().activeSelf());
  EXPECT_EQ(third->tag, "prefab");

  pool.Return(second);
  EXPECT_FALSE(second->gameObject().activeSelf());
  // The other two instances are still rented, so the returned one is the only idle one and must
  // come back instead of a fourth being made.
  EXPECT_EQ(pool.Rent(), second);
}

TEST_F(PoolTest, RentedInstancesStandWhereThePoolSays) {
  UniversalObjectsPool<PooledThing> pool(MakePrefab(), 1);
  pool.SetTransform({1, 2, 3}, {0, 90, 0});
  // The first rent takes the instance made before SetTransform was called, and the next two have
  // to be made afterwards. The position must therefore be applied on every rent, not just when an
  // instance is created.
  for (int i = 0; i < 3; ++i) {
    PooledThing* t = pool.Rent();
    EXPECT_EQ(t->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(t->transform().forward(), Vector3(1, 0, 0));  // turned 90 degrees about the vertical
  }
}

TEST_F(PoolTest, DestroyedInstancesAreSkipped) {
  UniversalObjectsPool<PooledThing> pool(MakePrefab(), 2);
  PooledThing* doomed = pool.Rent();
  pool.Return(doomed);
  // The instance is destroyed while it lies idle in the pool. The count drops from 2 to 1 at once,
  // before any frame has run, and of the two rents that follow the second has to make a new
  // instance.
  platform::engine::Destroy(&doomed->gameObject());
  EXPECT_EQ(pool.Count(), 1);
  PooledThing* a = pool.Rent();
  PooledThing* b = pool.Rent();
  EXPECT_NE(a, doomed);
  EXPECT_NE(b, doomed);
  EXPECT_FALSE(a->destroyRequested());
  EXPECT_FALSE(b->destroyRequested());
  engine.Frame();
}

TEST_F(PoolTest, CopiesOfAnObjectTemplate) {
  auto found = platform::engine::Resources::Load<platform::engine::Template>("Pool/Pooled");
  ASSERT_NE(found, nullptr);
  UniversalObjectsPool<PooledThing> pool(found, 2);
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.Rent()->tag, "from template");
  // This template yields no PooledThing, so building the pool with a start size of 1 must fail
  // straight away.
  auto empty = platform::engine::Resources::Load<platform::engine::Template>("Pool/Empty");
  EXPECT_THROW(UniversalObjectsPool<PooledThing>(empty, 1), std::invalid_argument);
}

TEST_F(PoolTest, WithoutATemplateTheFirstRentFails) {
  try {
    // The cast selects the constructor that takes a prefab. A start size of 2 makes the
    // constructor create instances, so it already throws; with size 0 below, the error comes only
    // at the first rent.
    UniversalObjectsPool<PooledThing> pool(static_cast<PooledThing*>(nullptr), 2);
    FAIL() << "a pool without template made instances";
  } catch (const platform::engine::MissingReferenceError& e) {
    EXPECT_STREQ(e.what(), "Init before rent from pool");
  }
  UniversalObjectsPool<PooledThing> lazy(static_cast<PooledThing*>(nullptr), 0);
  EXPECT_THROW(lazy.Rent(), platform::engine::MissingReferenceError);

  PooledThing* prefab = MakePrefab();
  UniversalObjectsPool<PooledThing> orphan(prefab, 0);
  // A prefab marked for destruction counts as no prefab, even though the pointer is not null and
  // no frame has run yet.
  platform::engine::Destroy(&prefab->gameObject());
  EXPECT_THROW(orphan.Rent(), platform::engine::MissingReferenceError);
}

TEST_F(PoolTest, ReturnRefusesMissingAndTwiceReturnedInstances) {
  UniversalObjectsPool<PooledThing> pool(MakePrefab(), 1);
  PooledThing* t = pool.Rent();
  EXPECT_THROW(pool.Return(nullptr), std::invalid_argument);
  pool.Return(t);
  // Accepting the same instance twice would list it as idle twice, and two renters could then hold
  // the same object.
  EXPECT_THROW(pool.Return(t), std::invalid_argument);
  EXPECT_EQ(pool.Count(), 1);
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
  // Clear() also destroys the idle instances. The object can still be read here, because its
  // destruction is completed only in the frame below.
  EXPECT_TRUE(t->destroyRequested());
  engine.Frame();
}

}  // namespace
