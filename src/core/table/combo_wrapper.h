#pragma once
/// `ComboWrapper`: one combo hit on a score target.

#include <memory>

#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/physics/collision.h"

namespace game::obstacles {

/// A score target's combo hit: the ball, the target, the contact (absent for trigger
/// contacts), the combo score, the progress, the hits counted in the window and the tube flag.
class ComboWrapper {
 public:
  ComboWrapper() = default;
  ComboWrapper(platform::engine::Transform* player, platform::engine::Transform* collidedTransform,
               const platform::physics::Collision* collision, int score, float progress, int collisionsCount, bool isTube)
      : player_(player),
        collidedTransform_(collidedTransform),
        collision_(collision ? std::make_shared<const platform::physics::Collision>(*collision) : nullptr),
        score_(score),
        progress_(progress),
        collisionsCount_(collisionsCount),
        isTube_(isTube) {}

  platform::engine::Transform* Player() const { return player_.get(); }
  platform::engine::Transform* CollidedTransform() const { return collidedTransform_.get(); }
  const platform::physics::Collision* Collision() const { return collision_.get(); }
  /// The combo factor times the target's score, truncated toward zero.
  int Score() const { return score_; }
  /// Combo progress; may exceed 1 in the fourth style.
  float Progress() const { return progress_; }
  /// Hits counted in the window after this one.
  int CollisionsCount() const { return collisionsCount_; }
  bool IsTube() const { return isTube_; }

 private:
  platform::engine::Ref<platform::engine::Transform> player_;
  platform::engine::Ref<platform::engine::Transform> collidedTransform_;
  std::shared_ptr<const platform::physics::Collision> collision_;
  int score_ = 0;
  float progress_ = 0;
  int collisionsCount_ = 0;
  bool isTube_ = false;
};

}  // namespace game::obstacles
