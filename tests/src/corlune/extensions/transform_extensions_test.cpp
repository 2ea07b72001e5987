/*
 * Applies the transform and vector helpers to known values and compares the results with
 * worked-out ones. The transform tests use scene objects of the engine fixture: Make creates one,
 * a helper changes its transform in place, and the test reads the transform back. Simple setters
 * run through tables, while parenting, rotation, copying and shuffling have tests of their own.
 * Destroying children needs an engine frame before its effect shows. The vector tests at the end
 * work on plain values and need no engine.
 */
#include "corlune/extensions/transform_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/engine.h"
#include "corlune/extensions/vector_extensions.h"

namespace {

namespace TE = corlune::extensions::TransformExtensions;
namespace VE = corlune::extensions::VectorExtensions;
using platform::engine::SceneObject;
using platform::engine::Transform;
using platform::math::Quaternion;
using platform::math::Vector2;
using platform::math::Vector3;

class TransformExtensionsTest : public ::testing::Test, public utils_test::EngineFixture {
 protected:
  // Without a parent argument the object is created under null, so its world and local values
  // agree. The reference belongs to the created object and must not be used once that object is
  // destroyed.
  Transform& Make(const char* name, Transform* parent = nullptr) { return SceneObject::Create(name, parent)->transform(); }
};

// One table row: the loop sets start, runs change, then compares what read returns with expected.
// Keeping read separate lets rows of one table check the world position or the local one.
struct TransformCase {
  const char* name;
  Vector3 start;
  std::function<void(Transform&)> change;
  std::function<Vector3(const Transform&)> read;
  Vector3 expected;
};

TEST_F(TransformExtensionsTest, PositionAndScaleFamilies) {
  auto position = [](const Transform& t) { return t.position(); };
  auto local = [](const Transform& t) { return t.localPosition(); };
  auto scale = [](const Transform& t) { return t.localScale(); };
  // These objects have no parent, so the SetLocalXZ row can start from a world position and be
  // read locally. Axes missing from a helper's name must keep their value: ClampY leaves x at 5
  // although that is outside 0 to 1. SnapPosition rounds halves to even, so 2.5 gives 2 and 3.5
  // gives 4.
  const TransformCase cases[] = {
      {"SetLocalXZ", {1, 5, 9}, [](Transform& t) { TE::SetLocalXZ(t, 2, 3); }, local, {2, 5, 3}},
      {"SetX", {1, 5, 9}, [](Transform& t) { TE::SetX(t, 4); }, position, {4, 5, 9}},
      {"SetXZ from a vector", {1, 5, 9}, [](Transform& t) { TE::SetXZ(t, Vector3(7, 8, 6)); }, position, {7, 5, 6}},
      {"TranslateXYZ", {1, 5, 9}, [](Transform& t) { TE::TranslateXYZ(t, 1, 1, 1); }, position, {2, 6, 10}},
      {"OffsetYZ", {1, 5, 9}, [](Transform& t) { TE::OffsetYZ(t, -5, 1); }, position, {1, 0, 10}},
      {"ClampY", {5, 7, 0}, [](Transform& t) { TE::ClampY(t, 0, 1); }, position, {5, 1, 0}},
      {"ClampX", {-5, 7, 0}, [](Transform& t) { TE::ClampX(t, 0, 1); }, position, {0, 7, 0}},
      {"SnapPosition", {2.5f, 3.5f, 7}, [](Transform& t) { TE::SnapPosition(t, 1); }, position, {2, 4, 7}},
      {"ResetPosition", {2, 3, 4}, [](Transform& t) { TE::ResetPosition(t); }, position, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Transform& t = Make(c.name);
    t.SetPosition(c.start);
    c.change(t);
    EXPECT_EQ(c.read(t), c.expected) << c.name;
  }
  // FlipXYZ changes signs, whereas FlipPositive drops them: -1, 2, -3 becomes 1, 2, 3. ResetScale
  // goes to one on each axis, not to zero as ResetPosition does.
  const TransformCase scales[] = {
      {"FlipXYZ", {1, 2, 3}, [](Transform& t) { TE::FlipXYZ(t); }, scale, {-1, -2, -3}},
      {"FlipXZ", {1, 2, 3}, [](Transform& t) { TE::FlipXZ(t); }, scale, {-1, 2, -3}},
      {"FlipPositive", {-1, 2, -3}, [](Transform& t) { TE::FlipPositive(t); }, scale, {1, 2, 3}},
      {"SetScaleYZ", {1, 2, 3}, [](Transform& t) { TE::SetScaleYZ(t, 5, 6); }, scale, {1, 5, 6}},
      {"ResetScale", {1, 2, 3}, [](Transform& t) { TE::ResetScale(t); }, scale, {1, 1, 1}},
  };
  for (const auto& c : scales) {
    Transform& t = Make(c.name);
    t.SetLocalScale(c.start);
    c.change(t);
    EXPECT_EQ(c.read(t), c.expected) << c.name;
  }
}

TEST_F(TransformExtensionsTest, WorldSettersWorkUnderAMovedParent) {
  Transform& parent = Make("parent");
  parent.SetPosition({10, 0, 0});
  Transform& child = Make("child", &parent);
  // SetY writes the world position, so x stays at the 10 inherited from the parent.
  TE::SetY(child, 3);
  EXPECT_EQ(child.position(), Vector3(10, 3, 0));
  // The local setter counts from the parent: local x 1 gives world x 10 + 1 = 11, and the y set
  // before is kept.
  TE::SetLocalX(child, 1);
  EXPECT_EQ(child.position(), Vector3(11, 3, 0));
}

TEST_F(TransformExtensionsTest, RotationFamilies) {
  Transform& t = Make("t");
  // The tilt on x and z shows that SetRotationY replaces the whole rotation: both are back at 0
  // afterwards.
  t.SetEulerAngles({30, 0, 10});
  TE::SetRotationY(t, 90);
  EXPECT_EQ(t.eulerAngles(), Vector3(0, 90, 0));
  // Rotating adds to the present angle, 90 + 90 = 180, unlike the setters around it.
  TE::RotateAroundY(t, 90);
  EXPECT_EQ(t.eulerAngles(), Vector3(0, 180, 0));
  // The 180 on y is lost here, because the local setter also replaces the other two axes.
  TE::SetLocalRotationX(t, 45);
  EXPECT_EQ(t.localEulerAngles(), Vector3(45, 0, 0));
  TE::ResetLocalRotation(t);
  EXPECT_EQ(t.localRotation(), Quaternion::identity());
}

TEST_F(TransformExtensionsTest, DestroyChildrenWaitsForTheEndOfTheFrame) {
  Transform& empty = Make("empty");
  // A transform without children is accepted and left as it is.
  TE::DestroyChildren(empty);
  EXPECT_EQ(empty.childCount(), 0);

  Transform& parent = Make("parent");
  Make("a", &parent);
  Make("b", &parent);
  TE::DestroyChildren(parent);
  EXPECT_EQ(parent.childCount(), 2);  // still there until the frame ends
  // Added after the call but before the frame ends. The children to destroy are fixed at the call,
  // so this one survives the frame that removes the other two.
  Make("added later", &parent);
  engine.Frame();
  ASSERT_EQ(parent.childCount(), 1);
  EXPECT_EQ(parent.GetChild(0)->gameObject().name(), "added later");
}

TEST_F(TransformExtensionsTest, HierarchyHelpers) {
  Transform& root = Make("root");
  // Set before CreateChild, because the new child takes over the layer its parent has at that
  // moment.
  root.gameObject().SetLayer(8);
  // Away from the origin, so a child left at the world origin would not pass as having a local
  // position of zero.
  root.SetPosition({1, 1, 1});
  SceneObject& child = TE::CreateChild(root, "made");
  EXPECT_EQ(child.name(), "made");
  EXPECT_EQ(child.layer(), 8);
  EXPECT_EQ(child.transform().parent(), &root);
  EXPECT_EQ(child.transform().localPosition(), Vector3::zero());
  Transform& grandchild = Make("grandchild", &child.transform());
  // Reaches below the direct children: the grandchild must change too.
  TE::SetHierarchyLayer(root, 3);
  EXPECT_EQ(root.gameObject().layer(), 3);
  EXPECT_EQ(grandchild.gameObject().layer(), 3);

  std::vector<std::string> seen;
  // The walk looks at the live child list, so a child appended during the first step is still
  // visited. The grandchild is not, as its parent is another object.
  for (Transform* c : TE::GetChildren(root)) {
    seen.push_back(c->gameObject().name());
    // Without the size check every visited child would append another one and the walk would not
    // end.
    if (seen.size() == 1) Make("appended while walking", &root);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"made", "appended while walking"}));

  TE::SetActive(root, false);
  EXPECT_FALSE(root.gameObject().activeSelf());
}

TEST_F(TransformExtensionsTest, CopyLocalAndParentKeepingLocalValues) {
  Transform& source = Make("source");
  source.SetLocalPosition({1, 2, 3});
  source.SetLocalScale({2, 2, 2});
  Transform& copy = Make("copy");
  TE::CopyLocal(copy, source);
  EXPECT_EQ(copy.localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy.localScale(), Vector3(2, 2, 2));
  Transform& parent = Make("parent");
  parent.SetPosition({0, 10, 0});
  // Keeping the local values means the world position moves with the new parent: y becomes 10 + 2
  // = 12.
  TE::SetParentMaintainLocal(copy, &parent);
  EXPECT_EQ(copy.localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy.position(), Vector3(1, 12, 3));
}

TEST_F(TransformExtensionsTest, ShuffleChildKeepsTheSetOfChildrenAndOfPlaces) {
  Transform& parent = Make("parent");
  std::vector<Transform*> children;
  for (int i = 0; i < 5; ++i) {
    children.push_back(&Make(("c" + std::to_string(i)).c_str(), &parent));
    // Marks the place by its index, so the test can tell afterwards whether positions stayed with
    // the places or travelled with the children.
    children.back()->SetLocalPosition({static_cast<float>(i), 0, 0});
  }
  TE::ShuffleChild(parent);
  ASSERT_EQ(parent.childCount(), 5);
  std::vector<Transform*> order;
  for (int i = 0; i < 5; ++i) order.push_back(parent.GetChild(i));
  // Compares pointers, so a lost, doubled or recreated child would fail here.
  EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), children.begin()));
  EXPECT_NE(order, children);
  // Each place keeps its position: whoever stands at index i now stands at x = i.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)]->localPosition().x, static_cast<float>(i));
}

TEST(VectorExtensions, ValueHelpers) {
  EXPECT_EQ(VE::SetY(Vector3(1, 2, 3), 9), Vector3(1, 9, 3));
  EXPECT_EQ(VE::SetZ(Vector3(1, 2, 3), 9), Vector3(1, 2, 9));
  // A two-component offset leaves z alone.
  EXPECT_EQ(VE::Offset(Vector3(1, 2, 3), Vector2(1, 1)), Vector3(2, 3, 3));
  EXPECT_EQ(VE::ClampY(Vector2(0, 5), 0, 1), Vector2(0, 1));
  EXPECT_EQ(VE::InvertX(Vector2(1, 2)), Vector2(-1, 2));
  EXPECT_EQ(VE::SnapToOne(Vector2(0.5f, 1.5f)), Vector2(0, 2));
  // 7, 8 and 13 are 1.4, 1.6 and 2.6 steps of 5, which round to 1, 2 and 3 steps.
  EXPECT_EQ(VE::SnapValue(Vector3(7, 8, 13), 5), Vector3(5, 10, 15));
}

TEST(VectorExtensions, AverageAndClosest) {
  const std::vector<Vector3> pair{{1, 2, 3}, {3, 4, 5}};
  EXPECT_EQ(VE::AverageVector(pair), Vector3(2, 3, 4));
  // An empty list has no average; zero is returned instead of dividing by a count of 0.
  EXPECT_EQ(VE::AverageVector(std::vector<Vector3>{}), Vector3::zero());
  EXPECT_EQ(VE::AverageVector(std::vector<Vector2>{{0, 0}, {2, 4}}), Vector2(1, 2));
  const std::vector<Vector3> tie{{3, 0, 0}, {-3, 0, 0}};
  EXPECT_EQ(VE::GetClosest(Vector3::zero(), tie), Vector3(3, 0, 0));  // the first of equal distance
  // The overload with the list first gives the same kind of answer: (1, 1, 0) lies about 1.41
  // away, the other point 5.
  EXPECT_EQ(VE::GetClosest(std::vector<Vector3>{{5, 0, 0}, {1, 1, 0}}, Vector3::zero()), Vector3(1, 1, 0));
  // With no candidates the result is zero, not the point asked about, so a caller can't tell it
  // from a real candidate at zero.
  EXPECT_EQ(VE::GetClosest(Vector3(1, 1, 1), std::vector<Vector3>{}), Vector3::zero());
}

}  // namespace
