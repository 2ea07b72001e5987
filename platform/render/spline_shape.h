#pragma once
/// 2D spline shapes: a controller that holds a spline's control points (position, tangents,
/// tangent mode, height) and samples it, the look of the shape, and a renderer that draws the
/// sampled spline as a ribbon whose width follows the point heights. The shape lies in the
/// object's local XY plane; the ribbon widens across the curve within that plane.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/resources.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform::render {

/// How a control point's two tangents relate.
enum class ShapeTangentMode {
  Linear = 0,      ///< no tangents: straight to the neighbours
  Continuous = 1,  ///< the right tangent mirrors the left one
  Broken = 2,      ///< the two tangents are independent
};

/// One control point of a spline, in the shape object's local space.
struct SplineControlPoint {
  math::Vector3 position;
  math::Vector3 leftTangent;   ///< towards the previous point, relative to `position`
  math::Vector3 rightTangent;  ///< towards the next point, relative to `position`
  ShapeTangentMode mode = ShapeTangentMode::Linear;
  float height = 1;            ///< the ribbon's width at this point

  static void Fields(engine::FieldList<SplineControlPoint>& f) {
    f("position", &SplineControlPoint::position);
    f("leftTangent", &SplineControlPoint::leftTangent);
    f("rightTangent", &SplineControlPoint::rightTangent);
    f("mode", &SplineControlPoint::mode);
    f("height", &SplineControlPoint::height);
  }
};

/// The look of a spline shape: a data asset {"type": "SplineShapeProfile", "fields": {...}}.
class SplineShapeProfile : public engine::DataAsset {
  TR_TYPE(SplineShapeProfile, engine::DataAsset)
 public:
  std::shared_ptr<Material> material;  ///< none: the default unlit white
  math::Color color = math::Color::white();
  float widthScale = 1;                ///< multiplies every point's height

  static void Fields(engine::FieldList<SplineShapeProfile>& f) {
    f("material", &SplineShapeProfile::material);
    f("color", &SplineShapeProfile::color);
    f("widthScale", &SplineShapeProfile::widthScale);
  }
};

/// The cubic Bézier point at `t` between `p0` and `p3` with inner control points `p1`, `p2`.
math::Vector3 BezierPoint(math::Vector3 p0, math::Vector3 p1, math::Vector3 p2, math::Vector3 p3, float t);

/// Holds a spline and the sampled outline that its renderer draws.
class SplineShapeController : public engine::Behaviour {
  TR_COMPONENT(SplineShapeController, engine::Behaviour)
 public:
  /// The sampled spline: points in local space with their ribbon widths, and where corners are.
  struct Sample {
    math::Vector3 position;
    float width = 0;
    bool corner = false;  ///< the curve turns here by more than the corner threshold
  };

  std::vector<SplineControlPoint> points;
  bool tangentsEnabled = false;       ///< off: every segment is straight
  std::shared_ptr<SplineShapeProfile> profile;
  float cornerAngleThreshold = 30;    ///< degrees; a sharper turn is drawn as a corner
  bool isOpenEnded = true;            ///< false: the last point joins back to the first
  int samplesPerSegment = 10;         ///< detail of the drawn curve (at least 1)

  int pointCount() const { return static_cast<int>(points.size()); }
  void Clear() { points.clear(); }
  /// Inserts a point at `index` (0..count; out of range is clamped) with no tangents.
  void InsertPointAt(int index, math::Vector3 position);
  /// The point at `index`; throws std::out_of_range outside 0..count-1.
  SplineControlPoint& PointAt(int index);
  const SplineControlPoint& PointAt(int index) const;
  void SetHeight(int index, float height) { PointAt(index).height = height; }

  /// The tangents a segment really uses: zero with tangents off or in linear mode, the mirrored
  /// left tangent in continuous mode.
  math::Vector3 EffectiveLeftTangent(int index) const;
  math::Vector3 EffectiveRightTangent(int index) const;

  /// Samples the spline again from the current points and settings and rebuilds the ribbon
  /// mesh of a `SplineShapeRenderer` on the same object.
  void RefreshShape();
  /// The samples of the last refresh.
  const std::vector<Sample>& samples() const { return samples_; }

  void OnAfterDeserialize() override { RefreshShape(); }

  static void Fields(engine::FieldList<SplineShapeController>& f) {
    f("points", &SplineShapeController::points);
    f("tangentsEnabled", &SplineShapeController::tangentsEnabled);
    f("profile", &SplineShapeController::profile);
    f("cornerAngleThreshold", &SplineShapeController::cornerAngleThreshold);
    f("isOpenEnded", &SplineShapeController::isOpenEnded);
    f("samplesPerSegment", &SplineShapeController::samplesPerSegment);
  }

 private:
  std::vector<Sample> samples_;
};

/// Draws the spline of the `SplineShapeController` on its object as a flat ribbon.
class SplineShapeRenderer : public Renderer {
  TR_COMPONENT(SplineShapeRenderer, Renderer)
 public:
  /// Builds the ribbon mesh (local space) from the controller's samples.
  void Rebuild(const SplineShapeController& controller);
  /// The ribbon of the last rebuild.
  const Mesh& mesh() const { return mesh_; }

  /// Picks up the controller's spline once the object is set up.
  void Awake() override;

  math::Bounds bounds() const override;
  bool HasContent() const override { return !mesh_.triangles.empty(); }
  void Submit(FrameBuilder& frame, const Camera& camera) const override;

 private:
  Mesh mesh_;
  math::Color tint_ = math::Color::white();
  std::shared_ptr<Material> profileMaterial_;
};

}  // namespace platform::render
