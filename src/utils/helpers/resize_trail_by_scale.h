#pragma once
/// `ResizeTrailByScale`: keeps a trail's widths in step with its object's world scale.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector.h"

namespace platform::render {
class TrailRenderer;
}

namespace game::utils {

/// Scales the trail renderer on its object by how much the object's world scale (x) has
/// changed since the object was created.
class ResizeTrailByScale : public platform::engine::Behaviour {
  TR_COMPONENT(ResizeTrailByScale, platform::engine::Behaviour)

 public:
  ResizeTrailByScale() = default;

  /// Caches the trail, its widths and the object's world scale.
  void Awake() override;
  /// Start width = scale x now x cached start width / cached scale x; the end width likewise.
  /// A cached scale x of 0 gives no ratio, and the widths are left as they are.
  void Update() override;

 private:
  platform::engine::Ref<platform::render::TrailRenderer> trail_;
  float startWidth_ = 0;
  float endWidth_ = 0;
  platform::math::Vector3 scale_;
};

}  // namespace game::utils
