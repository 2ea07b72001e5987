#pragma once
/// `RectTransform`: the transform of UI objects. A rectangle placed relative to its parent's
/// rectangle by anchors (normalised points of the parent rect), a pivot (normalised point of its
/// own rect), an anchored position (the pivot's offset from the anchor reference point) and a
/// size delta (its size minus the anchors' span).
///
/// The anchored values are the truth; the inherited local position's x and y follow from them
/// and the parent's rect (z stays free). Setting the local or world position directly moves the
/// anchored position by the same amount, so both views stay in step. Changing a rect re-places
/// the RectTransform children, whose anchors depend on it.

#include <array>

#include "platform/engine/transform.h"
#include "platform/math/math.h"

namespace platform::ui {

/// One of the two axes of a rect.
enum class RectAxis { Horizontal = 0, Vertical = 1 };

/// One of the four edges of the parent rect, for placing a child by inset.
enum class RectEdge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

/// The transform of a UI object; see the file comment.
class RectTransform : public engine::Transform {
  TR_COMPONENT(RectTransform, engine::Transform)

 public:
  RectTransform() = default;

  /// Normalised position in the parent rect of the lower-left anchor.
  math::Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(math::Vector2 value);
  /// Normalised position in the parent rect of the upper-right anchor.
  math::Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(math::Vector2 value);
  /// The pivot's offset from the anchor reference point.
  math::Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(math::Vector2 value);
  /// The anchored position with the local z.
  math::Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(math::Vector3 value);
  /// Size minus the span of the anchors in the parent rect.
  math::Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(math::Vector2 value);
  /// Normalised point of this rect that the transform's position is.
  math::Vector2 pivot() const { return pivot_; }
  void SetPivot(math::Vector2 value);

  /// Lower-left corner relative to the lower-left anchor.
  math::Vector2 offsetMin() const;
  void SetOffsetMin(math::Vector2 value);
  /// Upper-right corner relative to the upper-right anchor.
  math::Vector2 offsetMax() const;
  void SetOffsetMax(math::Vector2 value);

  /// The rect in local space (the pivot at the origin).
  math::Rect rect() const;
  /// The parent's rect in the parent's local space; empty at the origin when the parent is not a
  /// RectTransform.
  math::Rect parentRect() const;

  /// Corners in local space: bottom-left, top-left, top-right, bottom-right.
  std::array<math::Vector3, 4> GetLocalCorners() const;
  /// Corners in world space, same order. For screen-space canvases world space is screen pixels.
  std::array<math::Vector3, 4> GetWorldCorners() const;

  /// Sets the size along an axis keeping the anchors (adjusts the size delta).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  /// Anchors to one parent edge and places this rect `inset` from it with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  /// A local-space point is inside the rect.
  bool ContainsLocalPoint(math::Vector2 local) const { return rect().Contains(local); }

  void OnAfterDeserialize() override;

  static void Fields(engine::FieldList<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin_);
    f("anchorMax", &RectTransform::anchorMax_);
    f("anchoredPosition", &RectTransform::anchoredPosition_);
    f("sizeDelta", &RectTransform::sizeDelta_);
    f("pivot", &RectTransform::pivot_);
  }

 protected:
  void OnTransformChanged() override;

 private:
  /// Where the anchored position is measured from, in the parent's local space.
  math::Vector2 AnchorReference() const;
  /// Writes the local position from the anchored values, then re-places the children when this
  /// rect changed since they were last placed.
  void Apply();
  void ApplyChildren();

  math::Vector2 anchorMin_{0.5f, 0.5f};
  math::Vector2 anchorMax_{0.5f, 0.5f};
  math::Vector2 anchoredPosition_{};
  math::Vector2 sizeDelta_{100, 100};
  math::Vector2 pivot_{0.5f, 0.5f};

  bool applying_ = false;
  math::Vector2 written_{};                 // the local x, y this class last wrote
  const engine::Transform* placedUnder_ = nullptr;  // the parent when they were written
  math::Rect childrenPlacedIn_{};           // the rect the children were last placed against
};

/// The RectTransform of an object, or nullptr when it has a plain transform.
RectTransform* AsRect(engine::Transform& transform);

/// A new active UI object (with a RectTransform) under `parent`, or at the root of the active
/// scene. A transform cannot be swapped after creation, so UI objects start out this way.
engine::SceneObject* CreateUiObject(std::string name, engine::Transform* parent = nullptr);

}  // namespace platform::ui
