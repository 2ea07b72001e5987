#pragma once
/// Line and trail renderers: camera-facing ribbons through points, with widths along the line
/// and a colour gradient (alpha keys included).

#include <deque>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/gradient.h"
#include "platform/render/renderer.h"

namespace platform::render {

/// A ribbon through a list of points.
class LineRenderer : public Renderer {
  TR_COMPONENT(LineRenderer, Renderer)
 public:
  std::vector<math::Vector3> positions;
  bool useWorldSpace = true;  ///< false: positions are in the object's local space
  bool loop = false;          ///< joins the last point back to the first
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Gradient colorGradient;     ///< along the line, 0 at the first point

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
  void SetPosition(int index, math::Vector3 position);
  math::Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<math::Vector3> points) { positions = std::move(points); }
  /// Sets a two-key gradient from start to end.
  void SetColors(math::Color start, math::Color end) { colorGradient = Gradient::Between(start, end); }

  math::Bounds bounds() const override;
  bool HasContent() const override { return positions.size() >= 2; }
  void Submit(FrameBuilder& frame, const Camera& camera) const override;

  static void Fields(engine::FieldList<LineRenderer>& f) {
    f("positions", &LineRenderer::positions);
    f("useWorldSpace", &LineRenderer::useWorldSpace);
    f("loop", &LineRenderer::loop);
    f("startWidth", &LineRenderer::startWidth);
    f("endWidth", &LineRenderer::endWidth);
    f("colorGradient", &LineRenderer::colorGradient);
  }

 private:
  std::vector<math::Vector3> WorldPoints() const;
};

/// A ribbon that follows its object, each point fading out after `time` seconds.
class TrailRenderer : public Renderer {
  TR_COMPONENT(TrailRenderer, Renderer)
 public:
  float time = 5;                 ///< seconds a point lives
  float minVertexDistance = 0.1f; ///< the object must move this far before a new point is added
  float startWidth = 0.1f;        ///< at the newest point
  float endWidth = 0.0f;          ///< at the oldest point
  Gradient colorGradient;         ///< 0 at the newest point, 1 at the oldest
  bool emitting = true;           ///< false: no new points, the old ones still fade
  bool autodestruct = false;      ///< destroys the object once it stopped moving and the trail is gone

  /// Removes every point.
  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  math::Vector3 GetPosition(int index) const;

  math::Bounds bounds() const override;
  bool HasContent() const override { return points_.size() >= 1; }
  void Submit(FrameBuilder& frame, const Camera& camera) const override;

  void OnEnable() override;
  void LateUpdate() override;

  static void Fields(engine::FieldList<TrailRenderer>& f) {
    f("time", &TrailRenderer::time);
    f("minVertexDistance", &TrailRenderer::minVertexDistance);
    f("startWidth", &TrailRenderer::startWidth);
    f("endWidth", &TrailRenderer::endWidth);
    f("colorGradient", &TrailRenderer::colorGradient);
    f("emitting", &TrailRenderer::emitting);
    f("autodestruct", &TrailRenderer::autodestruct);
  }

 private:
  struct Point {
    math::Vector3 position;
    double born;
  };
  std::deque<Point> points_;  // oldest first
  bool hadPoints_ = false;
};

}  // namespace platform::render
