/*
 * Turns an image's settings into textured quads for drawing and decides whether a screen point
 * hits the part that shows. Populate chooses between one stretched quad, nine slices and a partial
 * fill, while Raycast tests partial fills against the same DrawRect and FilledPolygon, so hits
 * follow the drawn shape. Fill geometry is worked out in a unit square with y up and reaches rect
 * and texture coordinates only at the end. UnitsPerTexel links sprite texels to canvas units for
 * slice borders, native size and preferred layout size.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform::ui {

using math::Rect;
using math::Vector2;
using math::Vector3;

namespace {

constexpr float kDegToRad = math::Mathf::Deg2Rad;

/// The point where a ray from `c` at `degrees` leaves the unit square.
Vector2 ExitPoint(Vector2 c, float degrees) {
  const Vector2 d{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
  float t = std::numeric_limits<float>::infinity();
  auto consider = [&](float candidate) {
    // The small threshold rejects a side the start point already lies on, whose distance is zero.
    if (candidate > 1e-6f && candidate < t) t = candidate;
  };
  // An axis the ray hardly moves along is skipped, because dividing by a near-zero component gives
  // a useless distance. In float, the cosine of 90 degrees is about -4e-8 rather than 0.
  if (std::fabs(d.x) > 1e-7f) consider(((d.x > 0 ? 1.0f : 0.0f) - c.x) / d.x);
  if (std::fabs(d.y) > 1e-7f) consider(((d.y > 0 ? 1.0f : 0.0f) - c.y) / d.y);
  // No side lies ahead, as when looking outward from a corner, so the ray leaves where it starts.
  if (!std::isfinite(t)) return c;
  Vector2 p = c + d * t;
  p.x = math::Mathf::Clamp01(p.x);
  p.y = math::Mathf::Clamp01(p.y);
  return p;
}

/// Centre and angular range (start angle, sweep; negative sweep turns clockwise) of a radial fill.
void RadialFrame(FillMethod method, int origin, bool clockwise, float amount, Vector2& centre, float& start,
                 float& sweep) {
  // The origin is a plain int from outside, so clamping keeps the table lookups in range; 7 acts
  // as 3.
  origin = std::clamp(origin, 0, 3);
  float span = 360, low = 0;
  switch (method) {
    case FillMethod::Radial90: {
      static constexpr Vector2 kCentres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      // Lowest angle of the quarter that faces into the square from each corner: 0 to 90 at the
      // bottom left, -90 to 0 at the top left.
      static constexpr float kLow[4] = {0, -90, 180, 90};
      centre = kCentres[origin];
      low = kLow[origin];
      span = 90;
      break;
    }
    case FillMethod::Radial180: {
      static constexpr Vector2 kCentres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kLow[4] = {0, -90, 180, 90};
      centre = kCentres[origin];
      low = kLow[origin];
      span = 180;
      break;
    }
    default: {
      // A full turn has no low and high end, so both directions share this start ray; -90 points
      // straight down.
      static constexpr float kStart[4] = {-90, 0, 90, 180};
      centre = {0.5f, 0.5f};
      start = kStart[origin];
      sweep = (clockwise ? -360.0f : 360.0f) * amount;
      return;
    }
  }
  // Partial sweeps start from the side the turn leaves: clockwise turns start at the high end.
  start = clockwise ? low + span : low;
  // Radial90 at the bottom left, clockwise, with amount 0.5 gives start 90 and sweep -45: from
  // straight up to the diagonal.
  sweep = (clockwise ? -span : span) * amount;
}

// Even-odd test: each edge crossed to the right of the point flips the answer. The half-open
// comparison on y counts a shared vertex once and keeps horizontal edges away from the division.
bool InsidePolygon(const std::vector<Vector2>& poly, Vector2 p) {
  bool inside = false;
  // j trails i by one and begins at the last point, which brings in the closing edge. An empty
  // polygon never enters the loop.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

void Image::SetFillAmount(float value) { fillAmount_ = math::Mathf::Clamp01(value); }

// Fields binds fillAmount_ directly, bypassing SetFillAmount, so a loaded value gets its 0 to 1
// range here.
void Image::OnAfterDeserialize() { fillAmount_ = math::Mathf::Clamp01(fillAmount_); }

// Divides the root canvas scaler's reference pixels per unit by the sprite's own. With 100 against
// 200 the result is 0.5, so a 64-texel sprite measures 32 canvas units. Either figure falls back
// to 100 when unavailable.
float Image::UnitsPerTexel() const {
  if (!sprite) return 1;
  float ppu = 100;
  if (Canvas* c = canvas())
    if (auto* scaler = c->rootCanvas().GetComponent<CanvasScaler>()) ppu = scaler->referencePixelsPerUnit;
  const float perUnit = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
  return ppu / perUnit;
}

Vector2 Image::NativeSize() const {
  if (!sprite) return {};
  return sprite->rect().size() * UnitsPerTexel();
}

// Needs a sprite with non-zero texel dimensions, which Populate checks before calling. It works on
// the full rect rather than DrawRect, so preserveAspect plays no part.
void Image::PopulateSliced(GraphicMesh& mesh) const {
  const Rect r = rectTransform().rect();
  const math::Vector4 border = sprite->border();  // left, bottom, right, top in texels
  const Rect texels = sprite->rect();
  const Rect uv = sprite->uv();
  const float unit = UnitsPerTexel();
  // Borders shrink together when the rect is smaller than both of them.
  float left = border.x * unit, right = border.z * unit, bottom = border.y * unit, top = border.w * unit;
  // Borders of 20 and 40 in a rect 30 wide get k = 0.5 and become 10 and 20, leaving no middle
  // column.
  if (left + right > r.width && left + right > 0) {
    const float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    const float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  // Texture cuts use the original texel borders, not the shrunken ones, so a squeezed border shows
  // its whole artwork scaled down instead of cropped.
  const float us[4] = {uv.xMin(), uv.xMin() + border.x / texels.width * uv.width,
                       uv.xMax() - border.z / texels.width * uv.width, uv.xMax()};
  const float vs[4] = {uv.yMin(), uv.yMin() + border.y / texels.height * uv.height,
                       uv.yMax() - border.w / texels.height * uv.height, uv.yMax()};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      // Drops cells without area, which come from a zero border or a middle that was squeezed out.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      LocalQuad q;
      q.corners = {Vector2{xs[col], ys[row]}, Vector2{xs[col], ys[row + 1]}, Vector2{xs[col + 1], ys[row + 1]},
                   Vector2{xs[col + 1], ys[row]}};
      q.uvs = {Vector2{us[col], vs[row]}, Vector2{us[col], vs[row + 1]}, Vector2{us[col + 1], vs[row + 1]},
               Vector2{us[col + 1], vs[row]}};
      q.color = drawColor();
      q.texture = sprite->texture();
      q.material = material;
      mesh.quads.push_back(std::move(q));
    }
}

float Image::preferredWidth() const { return NativeSize().x; }
float Image::preferredHeight() const { return NativeSize().y; }

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform& rt = rectTransform();
  const Vector2 size = NativeSize();
  // The anchors are brought together first so that the size delta set next stands for the whole
  // size.
  rt.SetAnchorMax(rt.anchorMin());
  rt.SetSizeDelta(size);
}

Rect Image::DrawRect() const {
  Rect r = rectTransform().rect();
  // Both heights are divisors below or in the aspect ratios, so a zero height returns the plain
  // rect.
  if (!preserveAspect || !sprite || sprite->rect().height <= 0 || r.height <= 0) return r;
  const float spriteAspect = sprite->rect().width / sprite->rect().height;
  const float rectAspect = r.width / r.height;
  const Vector2 pivot = rectTransform().pivot();
  if (spriteAspect > rectAspect) {
    const float h = r.width / spriteAspect;
    // The pivot decides where the spare space goes. A 200 by 100 sprite in a 100 by 100 rect gets
    // height 50, and a pivot of 0.5 moves it up by 25.
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

std::vector<Vector2> Image::FilledPolygon() const {
  std::vector<Vector2> poly;
  if (fillAmount_ <= 0) return poly;
  Vector2 centre;
  float start = 0, sweep = 0;
  RadialFrame(fillMethod, fillOrigin, fillClockwise, fillAmount_, centre, start, sweep);
  // The boundary from the start ray to the end ray, through every square corner between them.
  std::vector<float> angles{start};
  static constexpr Vector2 kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<float> between;
  for (const Vector2& corner : kCorners) {
    const Vector2 d = corner - centre;
    // Radial90 turns around a corner, and that corner has no direction from itself.
    if (d.sqrMagnitude() < 1e-10f) continue;
    float a = std::atan2(d.y, d.x) * math::Mathf::Rad2Deg;
    // Angle travelled from the start in the sweep's direction, in [0, 360).
    float travelled = sweep >= 0 ? a - start : start - a;
    // fmod keeps the sign of its input, so a full turn is added before the second call: -45
    // becomes 315.
    travelled = std::fmod(std::fmod(travelled, 360.0f) + 360.0f, 360.0f);
    // Corners on the start or end ray are left out, since those rays add the same points
    // themselves.
    if (travelled > 1e-4f && travelled < std::fabs(sweep) - 1e-4f) between.push_back(travelled);
  }
  std::sort(between.begin(), between.end());
  // For Radial360 from the bottom, clockwise, amount 0.5, corners are met after 45 and 135
  // degrees. The angles become -90, -135, -225 and -270, which outline the left half.
  for (float t : between) angles.push_back(sweep >= 0 ? start + t : start - t);
  angles.push_back(start + sweep);
  poly.push_back(centre);
  for (float a : angles) {
    const Vector2 p = ExitPoint(centre, a);
    // Coincident boundary points would make empty triangles; the size check keeps the centre out
    // of the comparison.
    if (poly.size() > 1 && (p - poly.back()).sqrMagnitude() < 1e-12f) continue;
    poly.push_back(p);
  }
  return poly;
}

bool Image::Raycast(Vector2 screenPoint) const {
  if (!Graphic::Raycast(screenPoint)) return false;
  if (type != ImageType::Filled || fillAmount_ >= 1) return true;
  if (fillAmount_ <= 0) return false;
  const RectTransform& rt = rectTransform();
  const Vector3 local3 = rt.InverseTransformPoint(Vector3(screenPoint, rt.position().z));
  const Rect r = DrawRect();
  if (r.width <= 0 || r.height <= 0) return false;
  // Brings the point into the unit square that the fill geometry uses; the check above keeps the
  // divisors positive.
  const Vector2 u{(local3.x - r.x) / r.width, (local3.y - r.y) / r.height};
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Origin 1 fills from the far side: with 0.25 filled, hits start at 0.75, the same cut
      // Populate draws.
      return fillOrigin == 1 ? u.x >= 1 - fillAmount_ : u.x <= fillAmount_;
    case FillMethod::Vertical:
      return fillOrigin == 1 ? u.y >= 1 - fillAmount_ : u.y <= fillAmount_;
    default: {
      const auto poly = FilledPolygon();
      return poly.size() >= 3 && InsidePolygon(poly, u);
    }
  }
}

void Image::Populate(GraphicMesh& mesh) const {
  const Rect r = DrawRect();
  const math::Color c = drawColor();
  std::shared_ptr<render::Texture> texture = sprite ? sprite->texture() : nullptr;
  const Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  // Maps unit-square points to local positions and texture coordinates.
  auto place = [&](Vector2 u) { return Vector2{r.x + u.x * r.width, r.y + u.y * r.height}; };
  auto tex = [&](Vector2 u) { return Vector2{uv.x + u.x * uv.width, uv.y + u.y * uv.height}; };
  auto addQuad = [&](Vector2 a, Vector2 b, Vector2 cc, Vector2 d) {
    LocalQuad q;
    q.corners = {place(a), place(b), place(cc), place(d)};
    q.uvs = {tex(a), tex(b), tex(cc), tex(d)};
    q.color = c;
    q.texture = texture;
    q.material = material;
    mesh.quads.push_back(std::move(q));
  };

  // A sliced image lacking a border, texture or texel area falls through to the single quad below.
  if (type == ImageType::Sliced && sprite && sprite->texture() && sprite->rect().width > 0 &&
      sprite->rect().height > 0 && sprite->border().sqrMagnitude() > 0) {
    PopulateSliced(mesh);
    return;
  }
  if (type != ImageType::Filled || fillAmount_ >= 1) {
    addQuad({0, 0}, {0, 1}, {1, 1}, {1, 0});
    return;
  }
  if (fillAmount_ <= 0) return;
  const float f = fillAmount_;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // The same unit points drive position and texture coordinates, so a partial fill cuts the
      // sprite off instead of squeezing it.
      if (fillOrigin == 1) addQuad({1 - f, 0}, {1 - f, 1}, {1, 1}, {1, 0});
      else addQuad({0, 0}, {0, 1}, {f, 1}, {f, 0});
      return;
    case FillMethod::Vertical:
      if (fillOrigin == 1) addQuad({0, 1 - f}, {0, 1}, {1, 1}, {1, 1 - f});
      else addQuad({0, 0}, {0, f}, {1, f}, {1, 0});
      return;
    default: {
      // A fan around the centre: one triangle (a quad with a repeated corner) per boundary step.
      const auto poly = FilledPolygon();
      // Five polygon points yield three triangles. Writing the bound as i + 1 also copes with an
      // empty polygon, where subtracting from the unsigned size would wrap.
      for (std::size_t i = 1; i + 1 < poly.size(); ++i) addQuad(poly[0], poly[i], poly[i + 1], poly[i + 1]);
      return;
    }
  }
}

}  // namespace platform::ui
