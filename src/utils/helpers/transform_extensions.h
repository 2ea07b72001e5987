#pragma once
/// The game's transform helpers (the studio's transform extensions are separate): components in
/// a subtree, one UI rect placed against another, and a move that follows a moving aim.

#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/math/vector.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/task.h"
#include "platform/tween/ease.h"

namespace platform::ui {
class RectTransform;
}

namespace game::utils::TransformExtensions {

/// The components of type T on the transform's object and every object below it, depth first.
/// Inactive objects only with `hasInactive`; without `withRoot` the transform's own object is
/// left out (its children still count).
template <class T>
std::vector<T*> Flatten(const platform::engine::Transform& transform, bool withRoot, bool hasInactive) {
  std::vector<T*> out;
  const platform::engine::SceneObject& root = transform.gameObject();
  root.Walk(hasInactive, [&](const platform::engine::SceneObject& o) {
    if (&o != &root || withRoot)
      for (T* t : o.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

/// The target's bottom-left world corner in the relative rect's local space, plus half the
/// sum of both rects' sizes (z = 0): where screens put one widget against another.
platform::math::Vector3 GetRelativeAnchoredPosition(const platform::ui::RectTransform& target,
                                                    const platform::ui::RectTransform& relative);

/// Moves `transform` from where it is towards `aim`, which may itself move, over `duration`
/// seconds of scaled time: every frame the position is start + (aim - start) x ease(elapsed /
/// duration), the frame's step counted before the fraction is taken, so the last frame puts it
/// on the aim. Completes when the duration has passed; fails with OperationCanceledError when
/// `token` is cancelled (the object stays where the last frame put it). A missing transform or
/// aim completes at once; one destroyed on the way stops the following but not the wait.
platform::tasks::Task<> DoMoveToTransform(platform::engine::Ref<platform::engine::Transform> transform,
                                          platform::engine::Ref<platform::engine::Transform> aim, float duration,
                                          platform::tasks::CancellationToken token,
                                          platform::tween::Ease ease = platform::tween::Ease::Linear);

}  // namespace game::utils::TransformExtensions
