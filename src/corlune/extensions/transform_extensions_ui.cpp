/*
 * Edits the anchored position of a UI element one axis at a time: each function reads the current
 * pair, replaces or adds to one component and writes the whole pair back.
 */
#include "platform/ui/rect_transform.h"
#include "corlune/extensions/transform_extensions.h"

namespace corlune::extensions::TransformExtensions {

using platform::ui::RectTransform;

void SetPositionX(RectTransform& t, float x) { t.SetAnchoredPosition({x, t.anchoredPosition().y}); }
void SetPositionY(RectTransform& t, float y) { t.SetAnchoredPosition({t.anchoredPosition().x, y}); }
void OffsetPositionX(RectTransform& t, float x) { t.SetAnchoredPosition(t.anchoredPosition() + Vector2(x, 0)); }
void OffsetPositionY(RectTransform& t, float y) { t.SetAnchoredPosition(t.anchoredPosition() + Vector2(0, y)); }

}  // namespace corlune::extensions::TransformExtensions
