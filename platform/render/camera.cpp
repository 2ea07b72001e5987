/*
 * Maps points between world, viewport and screen space, builds the view and projection matrices
 * and tests boxes against the view volume. Screen conversions are chained through viewport space,
 * and both directions read the same pixel rect and aspect, so they undo each other as long as the
 * screen and camera settings stay unchanged. Cameras and lights add themselves to the render
 * service when enabled and remove themselves when disabled; the static camera lookups read the
 * service's list.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/render_service.h"

namespace platform::render {

using math::Matrix4x4;
using math::Vector3;
using math::Vector4;

namespace {
// Gives null when there is no current engine or it has no render service, so callers must check
// the result.
RenderService* ExistingService() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? e->TryGetService<RenderService>() : nullptr;
}
}  // namespace

float Camera::aspect() const {
  // Zero or less means no override, which is why ResetAspect stores 0.
  if (aspectOverride_ > 0) return aspectOverride_;
  const math::Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

math::Rect Camera::pixelRect() const {
  const auto w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const engine::Transform& t = transform();
  // The translation applies first, then the inverse rotation. An unrotated camera at z = -10 sees
  // the world origin at view z = 10.
  return Matrix4x4::Rotate(math::Quaternion::Inverse(t.rotation())) * Matrix4x4::Translate(-t.position());
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = projectionMatrix() * Vector4(view, 1);
  // Keeps the division finite for points level with the camera. Points behind a perspective camera
  // still get an x and y, so check the sign of z before using them.
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  Vector3 view;
  if (orthographic) {
    view = {nx * orthographicSize * aspect(), ny * orthographicSize, viewport.z};
  } else {
    const float t = std::tan(fieldOfView * math::Mathf::Deg2Rad * 0.5f);
    // Undoes the perspective divide: half the view's height at distance z is z * tan(fov / 2).
    // With a 90 degree view and z = 10, viewport y = 1 gives ny = 1 and view y = 10.
    view = {nx * viewport.z * t * aspect(), ny * viewport.z * t, viewport.z};
  }
  const engine::Transform& tr = transform();
  return tr.position() + tr.rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const math::Rect r = pixelRect();
  // An empty pixel rect yields 0 instead of dividing by zero.
  return {r.width != 0 ? (screen.x - r.x) / r.width : 0, r.height != 0 ? (screen.y - r.y) / r.height : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const math::Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

math::Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 start = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return math::Ray(start, transform().forward());
  // Perspective rays fan out from the camera position, so nearClipPlane must not be 0, or start
  // would equal that position and leave no direction.
  return math::Ray(start, start - transform().position());
}

math::Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::vector<math::Plane> Camera::FrustumPlanes() const {
  // A point is inside when -w <= x, y, z <= w in clip space. Adding or subtracting rows of the
  // combined matrix turns each bound into a plane already in world space, for example w + x >= 0
  // for the left one.
  const Matrix4x4 m = projectionMatrix() * worldToCameraMatrix();
  const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  auto plane = [](Vector4 v) {
    const Vector3 n(v.x, v.y, v.z);
    const float len = n.magnitude();
    math::Plane p;
    p.normal = len > 0 ? n / len : Vector3::up();
    // Divided by the same length as the normal, so plane distances come out in world units.
    p.distance = len > 0 ? v.w / len : 0;
    return p;
  };
  return {plane(r3 + r0), plane(r3 - r0), plane(r3 + r1), plane(r3 - r1), plane(r3 + r2), plane(r3 - r2)};
}

bool Camera::Sees(const math::Bounds& b) const { return InsidePlanes(FrustumPlanes(), b); }

bool Camera::InsidePlanes(const std::vector<math::Plane>& planes, const math::Bounds& b) {
  for (const math::Plane& p : planes) {
    // The box corner furthest along the plane's normal: if even that one is behind the plane, the
    // whole box is.
    const Vector3 farthest(b.center.x + (p.normal.x >= 0 ? b.extents.x : -b.extents.x),
                           b.center.y + (p.normal.y >= 0 ? b.extents.y : -b.extents.y),
                           b.center.z + (p.normal.z >= 0 ? b.extents.z : -b.extents.z));
    if (p.GetDistanceToPoint(farthest) < 0) return false;
  }
  return true;
}

Camera* Camera::main() {
  RenderService* s = ExistingService();
  if (s == nullptr) return nullptr;
  for (Camera* c : s->cameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  RenderService* s = ExistingService();
  return s ? s->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { RenderService::Current().Add(*this); }
void Camera::OnDisable() {
  // The service may already be gone here, and then there is nothing to unregister from.
  if (RenderService* s = ExistingService()) s->Remove(*this);
}

void Light::OnEnable() { RenderService::Current().Add(*this); }
void Light::OnDisable() {
  if (RenderService* s = ExistingService()) s->Remove(*this);
}

math::Color RenderSettings::ambientLight() { return RenderService::Current().ambientLight; }
void RenderSettings::SetAmbientLight(math::Color color) { RenderService::Current().ambientLight = color; }

}  // namespace platform::render
