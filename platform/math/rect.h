#pragma once
/// Axis-aligned 2D rectangles (screen and UI space).

#include "platform/math/vector.h"

namespace platform::math {

/// A rectangle given by its minimum corner and its size.
struct Rect {
  float x = 0;       ///< Left edge (xMin).
  float y = 0;       ///< Bottom edge (yMin).
  float width = 0;   ///< Extent along x.
  float height = 0;  ///< Extent along y.

  constexpr Rect() = default;
  constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
      : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  /// The rectangle spanning the two corners.
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  /// All zero.
  static constexpr Rect zero() { return {}; }

  constexpr float xMin() const { return x; }            ///< Left edge.
  constexpr float xMax() const { return x + width; }    ///< Right edge.
  constexpr float yMin() const { return y; }            ///< Bottom edge.
  constexpr float yMax() const { return y + height; }   ///< Top edge.
  constexpr Vector2 position() const { return {x, y}; }               ///< Minimum corner.
  constexpr Vector2 size() const { return {width, height}; }          ///< Width and height.
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }  ///< Middle point.
  constexpr Vector2 min() const { return {xMin(), yMin()}; }          ///< Minimum corner.
  constexpr Vector2 max() const { return {xMax(), yMax()}; }          ///< Maximum corner.

  /// Moves the left edge, keeping the right edge.
  void SetXMin(float value) { width = xMax() - value; x = value; }
  /// Moves the right edge, keeping the left edge.
  void SetXMax(float value) { width = value - x; }
  /// Moves the bottom edge, keeping the top edge.
  void SetYMin(float value) { height = yMax() - value; y = value; }
  /// Moves the top edge, keeping the bottom edge.
  void SetYMax(float value) { height = value - y; }
  /// Moves the rectangle so its minimum corner is at p, keeping the size.
  void SetPosition(Vector2 p) { x = p.x; y = p.y; }
  /// Changes the size, keeping the minimum corner.
  void SetSize(Vector2 s) { width = s.x; height = s.y; }
  /// Moves the rectangle so its centre is at c, keeping the size.
  void SetCenter(Vector2 c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }
  /// Moves the minimum corner, keeping the maximum corner.
  void SetMin(Vector2 p) { SetXMin(p.x); SetYMin(p.y); }
  /// Moves the maximum corner, keeping the minimum corner.
  void SetMax(Vector2 p) { SetXMax(p.x); SetYMax(p.y); }

  /// Point inside, counting the minimum edges but not the maximum ones (so tiled rects never
  /// both claim a point). A negative width or height is treated as the mirrored rectangle.
  constexpr bool Contains(Vector2 p) const {
    const float x0 = Mathf::Min(xMin(), xMax()), x1 = Mathf::Max(xMin(), xMax());
    const float y0 = Mathf::Min(yMin(), yMax()), y1 = Mathf::Max(yMin(), yMax());
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
  }
  /// The two rectangles share some area (touching edges do not count).
  constexpr bool Overlaps(Rect other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
  }

  /// The point at normalised coordinates (each clamped to [0, 1]) inside the rectangle.
  static constexpr Vector2 NormalizedToPoint(Rect r, Vector2 normalized) {
    return {Mathf::Lerp(r.xMin(), r.xMax(), normalized.x), Mathf::Lerp(r.yMin(), r.yMax(), normalized.y)};
  }
  /// Normalised coordinates (clamped to [0, 1]) of a point relative to the rectangle.
  static constexpr Vector2 PointToNormalized(Rect r, Vector2 point) {
    return {Mathf::InverseLerp(r.xMin(), r.xMax(), point.x), Mathf::InverseLerp(r.yMin(), r.yMax(), point.y)};
  }
};

/// Exactly equal: rects are layout values, not results of long arithmetic.
constexpr bool operator==(Rect a, Rect b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace platform::math
