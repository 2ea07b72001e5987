#pragma once
/// `DebugDraw`: where the physics world sends its debug lines (the renderer implements it).

#include "platform/math/math.h"

namespace platform::physics {

/// Receives coloured lines in world space: collider outlines, contact points and normals,
/// hinge frames. Implemented by the renderer; headless tests may collect the lines.
class DebugDraw {
 public:
  virtual ~DebugDraw() = default;
  /// One segment from `from` to `to`.
  virtual void DrawLine(const math::Vector3& from, const math::Vector3& to, const math::Color& color) = 0;
};

}  // namespace platform::physics
