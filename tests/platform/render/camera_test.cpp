// Cameras: projections and the conversions between world, screen and viewport.

#include <gtest/gtest.h>

#include "probe.h"

namespace {

using namespace platform::render;
using platform::math::Quaternion;
using platform::math::Vector3;

// Checks cameras without drawing a frame: point conversions in both projections, the choice of
// main camera, and box visibility against the frustum. Each test has an engine before it makes a
// camera. Expected pixels assume a screen 1080 wide and 1920 high, whose centre is (540, 960).
void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The parameter is the value given to orthographic, so each TEST_P body runs once per projection.
class CameraTest : public ::testing::TestWithParam<bool> {
 protected:
  platform::engine::Engine engine{rendertest::Options()};
};

TEST_P(CameraTest, ScreenAndWorldPointsRoundTrip) {
  Camera* cam = rendertest::MakeCamera({1, 2, -10});
  cam->orthographic = GetParam();
  cam->transform().SetRotation(Quaternion::Euler(10, -20, 5));
  // These points lie in front of the turned camera, the last less than one unit away; a point at
  // zero depth could not be recovered from a perspective projection.
  const Vector3 worlds[] = {{0, 0, 0}, {3, -1, 4}, {-2, 5, 20}, {1, 2, -9}};
  for (const Vector3& w : worlds) {
    const Vector3 screen = cam->WorldToScreenPoint(w);
    ExpectNear(cam->ScreenToWorldPoint(screen), w, 1e-3f);
    const Vector3 viewport = cam->WorldToViewportPoint(w);
    ExpectNear(cam->ViewportToWorldPoint(viewport), w, 1e-3f);
    // The tolerance is looser because these are pixels, with values in the hundreds or more.
    ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 1e-2f);
  }
}

TEST_P(CameraTest, TheScreenCentreLooksAlongTheCameraForward) {
  Camera* cam = rendertest::MakeCamera({0, 0, 0});
  cam->orthographic = GetParam();
  cam->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X
  const platform::math::Ray ray = cam->ScreenPointToRay({540, 960, 0});
  ExpectNear(ray.direction, {1, 0, 0}, 1e-4f);
  const Vector3 ahead = cam->WorldToViewportPoint({5, 0, 0});
  // The third component is the distance along the camera's forward, not a depth scaled to 0 to 1.
  // ScreenToWorldPoint needs it to undo the projection.
  ExpectNear(ahead, {0.5f, 0.5f, 5}, 1e-4f);
  // Left-handed, +Y up: with the camera facing +X, world -Z is to its right.
  EXPECT_GT(cam->WorldToViewportPoint({5, 0, -1}).x, 0.5f);
  EXPECT_GT(cam->WorldToViewportPoint({5, 1, 0}).y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Orthographic" : "Perspective"; });

TEST(CameraProjection, VerticalFieldOfViewAndOrthographicSizeSpanTheScreenHeight) {
  platform::engine::Engine engine{rendertest::Options()};
  Camera* cam = rendertest::MakeCamera({0, 0, 0});
  cam->fieldOfView = 90;  // at distance 10 the top edge is 10 units up
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 10, 10}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(cam->aspect(), 1080.0f / 1920.0f, 1e-6f);
  // Half the height at distance 10 is 10, so half the width is 10 * 0.5625 = 5.625, which lands on
  // the right edge.
  EXPECT_NEAR(cam->WorldToViewportPoint({10 * cam->aspect(), 0, 10}).x, 1.0f, 1e-4f);
  cam->orthographic = true;
  cam->orthographicSize = 4;
  // The orthographic size is half the height. Depths of 50 and 1 show that distance no longer
  // matters.
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 4, 50}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(cam->WorldToViewportPoint({0, -4, 1}).y, 0.0f, 1e-4f);
  // A viewport rect shrinks the pixel area the conversions use.
  cam->rect = {0.5f, 0, 0.5f, 1};
  // The rect covers the right half, pixels 540 to 1080, so a point straight ahead falls at its
  // middle, 810.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 1080 * 0.75f, 1e-2f);
}

TEST(CameraRegistry, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  platform::engine::Engine engine{rendertest::Options()};
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* side = rendertest::MakeCamera({0, 0, 0}, "Untagged");
  Camera* first = rendertest::MakeCamera({0, 0, 0});
  Camera* second = rendertest::MakeCamera({0, 0, 0});
  // The side camera was made earlier but lacks the tag, so it is passed over here while still
  // counted below.
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCamerasCount(), 3);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  // An inactive object takes its camera out of the registry just as disabling the component does.
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{side});
}

TEST(CameraFrustum, SeesBoxesInsideAndTouchingButNotBehindOrBeyondTheFarPlane) {
  platform::engine::Engine engine{rendertest::Options()};
  Camera* cam = rendertest::MakeCamera({0, 0, 0});
  cam->farClipPlane = 100;
  using platform::math::Bounds;
  EXPECT_TRUE(cam->Sees(Bounds({0, 0, 10}, {1, 1, 1})));
  EXPECT_FALSE(cam->Sees(Bounds({0, 0, -10}, {1, 1, 1})));
  EXPECT_FALSE(cam->Sees(Bounds({0, 0, 150}, {1, 1, 1})));
  EXPECT_FALSE(cam->Sees(Bounds({100, 0, 10}, {1, 1, 1})));
  const float edge = 10 * std::tan(30 * platform::math::Mathf::Deg2Rad);  // half the height at z = 10
  // The box is 1 high and reaches 0.5 below its centre: at edge + 0.4 it overlaps the view by 0.1,
  // at edge + 0.6 it misses by 0.1. It is thin in z because the view widens with depth, and a box
  // 1 deep would reach into it at z = 10.5.
  EXPECT_TRUE(cam->Sees(Bounds({0, edge + 0.4f, 10}, {1, 1, 0.01f})));  // pokes in from above
  EXPECT_FALSE(cam->Sees(Bounds({0, edge + 0.6f, 10}, {1, 1, 0.01f})));
}

}  // namespace
