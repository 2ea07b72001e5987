// The game's transform helper that needs UI rects.
#include "platform/ui/rect_transform.h"
#include "utils/helpers/transform_extensions.h"

namespace game::utils::TransformExtensions {

platform::math::Vector3 GetRelativeAnchoredPosition(const platform::ui::RectTransform& target,
                                                    const platform::ui::RectTransform& relative) {
  const platform::math::Vector3 bottomLeft = target.GetWorldCorners()[0];
  // The corner has to be in the relative rect's space before the half sizes are added, because the
  // result is expressed in that space.
  const platform::math::Vector3 local = relative.InverseTransformPoint(bottomLeft);
  const platform::math::Rect targetRect = target.rect();
  const platform::math::Rect relativeRect = relative.rect();
  // With a local corner of (-50, -20) and sizes 200 x 100 and 40 x 20, this gives (-50 + 120, -20
  // + 60) = (70, 40).
  return {local.x + (relativeRect.width + targetRect.width) * 0.5f,
          local.y + (relativeRect.height + targetRect.height) * 0.5f, 0};
}

}  // namespace game::utils::TransformExtensions
