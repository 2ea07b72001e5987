// Visibility: each renderer's bounds against every enabled camera once a frame, with
// became-visible and became-invisible calls on its object's behaviours.

#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "probe.h"

namespace {

using namespace platform::render;
using platform::engine::SceneObject;
using rendertest::VisibilityProbe;

// One camera at the origin and one box with a probe that counts callbacks. The tests move or
// switch something, run a frame and compare the counts.
class VisibilityTest : public ::testing::Test {
 protected:
  // The engine member is already built when this body runs, which the scene objects created here
  // depend on. The fixture only keeps plain pointers to them.
  VisibilityTest() {
    camera = rendertest::MakeCamera({0, 0, 0});
    box = SceneObject::Create("Box");
    box->AddComponent<MeshFilter>();
    renderer = box->AddComponent<MeshRenderer>();
    probe = box->AddComponent<VisibilityProbe>();
  }
  // Moving the box reports nothing by itself; the tests run a frame afterwards to have visibility
  // worked out again.
  void Place(float x, float z) { box->transform().SetPosition({x, 0, z}); }

  platform::engine::Engine engine{rendertest::Options()};
  Camera* camera;
  SceneObject* box;
  MeshRenderer* renderer;
  VisibilityProbe* probe;
};

TEST_F(VisibilityTest, LeavingAndEnteringTheFrustumCallsTheObjectOnceEachTime) {
  Place(0, 10);
  engine.Frame();
  EXPECT_TRUE(renderer->isVisible());
  EXPECT_EQ(probe->becameVisible, 1);
  engine.RunFrames(3);
  EXPECT_EQ(probe->becameVisible, 1) << "staying in view is not news";

  // At depth 10, 500 units to the side is far outside the view.
  Place(500, 10);
  engine.Frame();
  EXPECT_FALSE(renderer->isVisible());
  EXPECT_EQ(probe->becameInvisible, 1);
  Place(0, -10);  // behind the camera: still out of view
  engine.Frame();
  EXPECT_EQ(probe->becameInvisible, 1);

  Place(0, 10);
  engine.Frame();
  EXPECT_EQ(probe->becameVisible, 2);
  EXPECT_EQ(probe->becameInvisible, 1);
}

TEST_F(VisibilityTest, AnyEnabledCameraThatRendersTheLayerCounts) {
  Place(0, -10);
  engine.Frame();
  EXPECT_EQ(probe->becameVisible, 0);
  // The different tag shows that a camera need not carry the main camera's tag to count.
  Camera* back = rendertest::MakeCamera({0, 0, 0}, "Untagged");
  // Half a turn about Y makes this camera look along -Z, where the box stands behind the first
  // one.
  back->transform().SetRotation(platform::math::Quaternion::Euler(0, 180, 0));
  engine.Frame();
  EXPECT_EQ(probe->becameVisible, 1);

  back->cullingMask = platform::engine::LayerMask::Everything();
  // Clears the bit of layer 5 alone, so the box disappears when moved to that layer and returns
  // when it goes back to layer 0.
  back->cullingMask.value &= ~(1 << 5);
  box->SetLayer(5);
  engine.Frame();
  EXPECT_EQ(probe->becameInvisible, 1) << "the only camera that could see it skips its layer";

  box->SetLayer(0);
  engine.Frame();
  EXPECT_EQ(probe->becameVisible, 2);
  // The first camera still faces away, so switching this one off leaves nobody to see the box.
  back->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(probe->becameInvisible, 2);
}

TEST_F(VisibilityTest, SwitchingTheRendererOffMakesItInvisible) {
  Place(0, 10);
  engine.Frame();
  ASSERT_EQ(probe->becameVisible, 1);
  // Disabling reports the loss at once, without waiting for a frame, and the next frame must not
  // report it again. Enabling is different: the test runs a frame before it expects the box to be
  // visible.
  renderer->SetEnabled(false);
  EXPECT_EQ(probe->becameInvisible, 1);
  engine.Frame();
  EXPECT_EQ(probe->becameInvisible, 1);
  renderer->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(probe->becameVisible, 2);
}

/// Destroys its own object when it becomes visible.
class SelfDestructOnSight : public platform::engine::Behaviour {
  TR_COMPONENT(SelfDestructOnSight, platform::engine::Behaviour)
 public:
  // The object is destroyed from inside its own callback, while the engine is still handing out
  // visibility changes.
  void OnBecameVisible() override { platform::engine::Destroy(&gameObject()); }
};

// Three objects near the view axis come into view in the same frame as the box and each destroys
// itself. The second frame repeats the visibility work after that, and the box must still have
// been told exactly once, neither skipped nor called twice.
TEST_F(VisibilityTest, HandlersMayDestroyOtherRenderersDuringTheCallbacks) {
  Place(0, 10);
  std::vector<SceneObject*> doomed;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = SceneObject::Create("Doomed");
    o->transform().SetPosition({static_cast<float>(i), 0, 12});
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>();
    o->AddComponent<SelfDestructOnSight>();
  }
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(platform::engine::FindObjectsOfType<SelfDestructOnSight>().size(), 0u);
  EXPECT_EQ(probe->becameVisible, 1);
}

}  // namespace
