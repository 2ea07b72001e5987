/*
 * Rescales a trail's widths each frame by the ratio of the current world scale x to the one
 * recorded in Awake.
 */
#include "utils/helpers/resize_trail_by_scale.h"

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/line_renderer.h"

namespace game::utils {

void ResizeTrailByScale::Awake() {
  trail_ = GetComponent<platform::render::TrailRenderer>();
  if (!trail_.alive()) {
    platform::core::Log::Error("ResizeTrailByScale needs a TrailRenderer on " + name());
    return;
  }
  startWidth_ = trail_->startWidth;
  endWidth_ = trail_->endWidth;
  scale_ = transform().lossyScale();
}

void ResizeTrailByScale::Update() {
  platform::render::TrailRenderer* trail = trail_.get();
  if (trail == nullptr || scale_.x == 0) return;
  const float scaleX = transform().lossyScale().x;
  // Worked out from the cached width, not the current one, so the factor does not compound: width
  // 0.5 at scale 2 becomes 1 at scale 4.
  trail->startWidth = scaleX * startWidth_ / scale_.x;
  trail->endWidth = scaleX * endWidth_ / scale_.x;
}

}  // namespace game::utils
