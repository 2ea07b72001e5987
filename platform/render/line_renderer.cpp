/*
 * Turns lists of points into camera-facing ribbons. Both renderers follow the same path in Submit:
 * gather world-space points, give each a place from 0 to 1, build the strip between BeginGeometry
 * and FinishGeometry, and count the draw if the latter reports success. The line measures that
 * place by distance along its points, the trail by the age of each point. The trail's points are
 * added and expired in LateUpdate, and Submit only reads them.
 */
#include "platform/render/line_renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frame.h"

namespace platform::render {

using math::Vector3;

namespace {

// Fallback for renderers without a material of their own, built on first use and shared by lines
// and trails. It sits in the transparent queue so that the gradient's alpha is blended.
const std::shared_ptr<Material>& LineMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto material = std::make_shared<Material>(math::Color::white(), ShaderKind::Unlit);
    material->renderQueue = kTransparentQueue;
    return material;
  }();
  return m;
}

/// A camera-facing strip through `points`; `t` gives each point's place along the line (0..1)
/// for width and colour.
void BuildRibbon(FrameBuilder& frame, const std::vector<Vector3>& points, const std::vector<float>& t, float startWidth,
                 float endWidth, const Gradient& gradient) {
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The direction at a point runs from its previous to its next neighbour, which smooths bends.
    // The end points have one neighbour and use themselves as the other.
    const Vector3 prev = points[i == 0 ? 0 : i - 1], next = points[i + 1 < n ? i + 1 : n - 1];
    Vector3 tangent = (next - prev).normalized();
    // The direction is zero when both neighbours coincide, as when a line doubles back on itself.
    // A camera axis then stands in, so the strip keeps its width.
    if (tangent.sqrMagnitude() == 0) tangent = frame.cameraRight;
    Vector3 toCamera = (frame.cameraPosition - points[i]).normalized();
    if (toCamera.sqrMagnitude() == 0) toCamera = -frame.cameraForward;
    Vector3 side = Vector3::Cross(tangent, toCamera).normalized();
    // The cross product vanishes where the line points straight at the camera.
    if (side.sqrMagnitude() == 0) side = frame.cameraUp;
    const float width = startWidth + (endWidth - startWidth) * t[i];
    const math::Color32 colour(gradient.Evaluate(t[i]));
    const Vector3 normal = toCamera;
    // Each point gives two vertices, half the width to either side. With widths 0.2 to 0 and t =
    // 0.5, the width is 0.1 and each vertex lies 0.05 from the point.
    frame.AddVertex({points[i] - side * (width / 2), normal, {t[i], 0}, colour});
    frame.AddVertex({points[i] + side * (width / 2), normal, {t[i], 1}, colour});
  }
  // Points i and i + 1 own vertices 2i to 2i + 3, so the first segment gives triangles 0, 1, 3 and
  // 0, 3, 2. Numbering starts at 0 for each ribbon. Comparing i + 1 with n avoids unsigned
  // wrap-around when there are no points.
  for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(n); ++i) {
    const std::uint32_t a = 2 * i;
    for (std::uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) frame.AddIndex(k);
  }
}

math::Bounds BoundsOf(const std::vector<Vector3>& points, float width, Vector3 fallback) {
  if (points.empty()) return math::Bounds(fallback, Vector3::zero());
  Vector3 lo = points.front(), hi = points.front();
  for (const Vector3& p : points) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  math::Bounds b;
  b.SetMinMax(lo, hi);
  // The ribbon reaches beyond its centre line, so the box around the points alone would be too
  // tight.
  b.Expand(width);
  return b;
}

}  // namespace

// --- LineRenderer ---

void LineRenderer::SetPosition(int index, Vector3 position) {
  // Writing never grows the list: the index must be below positionCount(), which SetPositionCount
  // or SetPositions establishes.
  if (index < 0 || index >= positionCount())
    throw std::out_of_range("LineRenderer::SetPosition: index " + std::to_string(index) + " of " +
                            std::to_string(positionCount()));
  positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount())
    throw std::out_of_range("LineRenderer::GetPosition: index " + std::to_string(index) + " of " +
                            std::to_string(positionCount()));
  return positions[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
  std::vector<Vector3> out = positions;
  if (!useWorldSpace)
    for (Vector3& p : out) p = transform().TransformPoint(p);
  // The closing point is added after the transform, so it is in world space like the rest. Two
  // points are left open, since closing them would only retrace the same segment.
  if (loop && out.size() >= 3) out.push_back(out.front());
  return out;
}

math::Bounds LineRenderer::bounds() const {
  return BoundsOf(WorldPoints(), std::max(startWidth, endWidth), transform().position());
}

void LineRenderer::Submit(FrameBuilder& frame, const Camera&) const {
  const std::vector<Vector3> points = WorldPoints();
  if (points.size() < 2) return;
  std::vector<float> t(points.size(), 0);
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) total += Vector3::Distance(points[i - 1], points[i]);
  float run = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    run += Vector3::Distance(points[i - 1], points[i]);
    // Points at 0, 1 and 4 along an axis get t = 0, 0.25 and 1. If all points coincide the length
    // is zero, and t is spread evenly by index instead.
    t[i] = total > 0 ? run / total : static_cast<float>(i) / static_cast<float>(points.size() - 1);
  }
  frame.BeginGeometry();
  BuildRibbon(frame, points, t, startWidth, endWidth, colorGradient);
  const Material& material = sharedMaterial() ? *sharedMaterial() : *LineMaterial();
  if (frame.FinishGeometry(material, math::Color::white(), sortingOrder, frame.Depth(bounds().center), nullptr))
    ++frame.stats().lineDraws;
}

// --- TrailRenderer ---

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount())
    throw std::out_of_range("TrailRenderer::GetPosition: index " + std::to_string(index) + " of " +
                            std::to_string(positionCount()));
  return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // Points from before the object was disabled are dropped, so the ribbon does not stretch from
  // the old place to the new one.
  points_.clear();
  hadPoints_ = false;
}

void TrailRenderer::LateUpdate() {
  const double now = engine::Time::time();
  while (!points_.empty() && now - points_.front().born >= time) points_.pop_front();
  const Vector3 here = transform().position();
  // Expired points are removed first, so a trail that has just emptied starts again at the current
  // position without waiting for movement.
  if (emitting && (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance))
    points_.push_back({here, now});
  if (!points_.empty()) hadPoints_ = true;
  // hadPoints_ keeps a trail that has not held a point yet from destroying its object on its first
  // update.
  if (autodestruct && hadPoints_ && points_.empty()) engine::Destroy(&gameObject());
}

math::Bounds TrailRenderer::bounds() const {
  std::vector<Vector3> pts;
  for (const Point& p : points_) pts.push_back(p.position);
  // The object's position is included because an emitting trail is drawn up to it, ahead of the
  // last stored point.
  pts.push_back(transform().position());
  return BoundsOf(pts, std::max(startWidth, endWidth), transform().position());
}

void TrailRenderer::Submit(FrameBuilder& frame, const Camera&) const {
  if (points_.empty()) return;
  const double now = engine::Time::time();
  std::vector<Vector3> pts;
  std::vector<float> t;
  // Newest first, so 0 on the gradient and the start width sit at the object.
  if (emitting) {
    pts.push_back(transform().position());
    t.push_back(0);
  }
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    // A point stored this frame can lie exactly at the object. Skipping it avoids a zero-length
    // segment.
    if (!pts.empty() && Vector3::Distance(pts.back(), it->position) < 1e-6f) continue;
    pts.push_back(it->position);
    // Place follows age, not distance: with a lifetime of 5 seconds, a point 2 seconds old gets
    // 0.4. The subtraction stays in double to keep precision at large clock values.
    t.push_back(time > 0 ? math::Mathf::Clamp01(static_cast<float>((now - it->born) / time)) : 1.0f);
  }
  if (pts.size() < 2) return;
  frame.BeginGeometry();
  BuildRibbon(frame, pts, t, startWidth, endWidth, colorGradient);
  const Material& material = sharedMaterial() ? *sharedMaterial() : *LineMaterial();
  if (frame.FinishGeometry(material, math::Color::white(), sortingOrder, frame.Depth(pts.front()), nullptr))
    ++frame.stats().lineDraws;
}

}  // namespace platform::render
