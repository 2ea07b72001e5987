#pragma once
/// Cameras: perspective (vertical field of view) or orthographic views of the world, with the
/// conversions between world, screen (pixels, bottom-left origin) and viewport (0..1) space.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/layers.h"
#include "platform/math/math.h"

namespace platform::render {

/// What a camera clears before drawing.
enum class CameraClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };

/// A view of the scene. Cameras draw in increasing `depth`; the UI draws after all of them.
class Camera : public engine::Behaviour {
  TR_COMPONENT(Camera, engine::Behaviour)
 public:
  Camera() = default;

  bool orthographic = false;
  float fieldOfView = 60;        ///< vertical, degrees
  float orthographicSize = 5;    ///< half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;               ///< draw order among cameras
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  math::Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  engine::LayerMask cullingMask = engine::LayerMask::Everything();
  math::Rect rect{0, 0, 1, 1};   ///< normalised viewport on the screen

  /// Width over height of the camera's pixel rect, unless SetAspect fixed it.
  float aspect() const;
  void SetAspect(float value) { aspectOverride_ = value; }
  void ResetAspect() { aspectOverride_ = 0; }

  /// The viewport in screen pixels.
  math::Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }

  /// World to camera space (left-handed, looking along +Z; scale of the transform ignored).
  math::Matrix4x4 worldToCameraMatrix() const;
  math::Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
  /// Camera space to clip space (OpenGL depth range -1..1).
  math::Matrix4x4 projectionMatrix() const;

  /// x, y in pixels; z = distance in front of the camera along its forward axis.
  math::Vector3 WorldToScreenPoint(math::Vector3 world) const;
  /// x, y in 0..1 of the viewport; z as above.
  math::Vector3 WorldToViewportPoint(math::Vector3 world) const;
  /// The point at pixel (x, y) and distance z in front of the camera.
  math::Vector3 ScreenToWorldPoint(math::Vector3 screen) const;
  math::Vector3 ViewportToWorldPoint(math::Vector3 viewport) const;
  math::Vector3 ScreenToViewportPoint(math::Vector3 screen) const;
  math::Vector3 ViewportToScreenPoint(math::Vector3 viewport) const;
  /// The ray from the near plane through a pixel (for picking).
  math::Ray ScreenPointToRay(math::Vector3 screen) const;
  math::Ray ViewportPointToRay(math::Vector3 viewport) const;

  /// The six planes of the view volume (normals point inwards): left, right, bottom, top, near, far.
  std::vector<math::Plane> FrustumPlanes() const;
  /// True when the box is at least partly inside the view volume.
  bool Sees(const math::Bounds& worldBounds) const;
  /// The same against planes from FrustumPlanes(), for testing many boxes against one view.
  static bool InsidePlanes(const std::vector<math::Plane>& planes, const math::Bounds& worldBounds);

  /// The first enabled camera tagged "MainCamera" (in enable order), or nullptr.
  static Camera* main();
  /// Every enabled camera, in enable order.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<Camera>& f) {
    f("orthographic", &Camera::orthographic);
    f("fieldOfView", &Camera::fieldOfView);
    f("orthographicSize", &Camera::orthographicSize);
    f("nearClipPlane", &Camera::nearClipPlane);
    f("farClipPlane", &Camera::farClipPlane);
    f("depth", &Camera::depth);
    f("clearFlags", &Camera::clearFlags);
    f("backgroundColor", &Camera::backgroundColor);
    f("cullingMask", &Camera::cullingMask);
    f("rect", &Camera::rect);
  }

 private:
  float aspectOverride_ = 0;
};

/// Kinds of light; only directional lights light the scene.
enum class LightType { Spot = 0, Directional = 1, Point = 2 };

/// A light. The renderer uses the first enabled directional light, along its forward axis, plus
/// the ambient colour of `RenderSettings`.
class Light : public engine::Behaviour {
  TR_COMPONENT(Light, engine::Behaviour)
 public:
  LightType type = LightType::Directional;
  math::Color color = math::Color::white();
  float intensity = 1;

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(engine::FieldList<Light>& f) {
    f("type", &Light::type);
    f("color", &Light::color);
    f("intensity", &Light::intensity);
  }
};

/// Scene-wide lighting settings of the running engine.
class RenderSettings {
 public:
  static math::Color ambientLight();
  static void SetAmbientLight(math::Color color);
};

}  // namespace platform::render
