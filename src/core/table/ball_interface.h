#pragma once
/// `IBall` and `ILevelBalls`: what a table object needs of a ball and of the level's balls. The
/// ball and the level controller implement them; obstacles see only these.

#include <vector>

#include "core/table/obstacle_interfaces.h"

namespace platform::engine {
class Behaviour;
}
namespace platform::physics {
class Rigidbody;
}
namespace platform::render {
class TextMesh;
}

namespace game::obstacles {

/// A ball on the table: its score (shared by every real ball, a clone's own), whether it is a
/// clone, its body, and freezing it in place.
class IBall : public IScoreRenderer, public IFreeze {
 public:
  /// True for a clone that keeps its own score.
  virtual bool IsClone() const = 0;
  /// Marks the ball as a clone (it then renders its own score) or as a real ball.
  virtual void SetIsClone(bool value) = 0;
  /// The ball's body; nullptr before it woke up.
  virtual platform::physics::Rigidbody* Rigidbody() const = 0;
  /// The ball's score text; nullptr when it has none.
  virtual platform::render::TextMesh* Text() const = 0;
  /// The ball's component on its scene object (its object, transform and lifetime).
  virtual platform::engine::Behaviour& AsBehaviour() = 0;
};

/// The level's balls as table objects see them.
class ILevelBalls {
 public:
  virtual ~ILevelBalls() = default;
  /// The ball the camera and the player follow; nullptr when there is none.
  virtual IBall* MainBall() const = 0;
  /// Every ball of the level that is still in play, the main ball first.
  virtual std::vector<IBall*> AliveBalls() const = 0;
};

/// The ball component of a body, or nullptr.
IBall* BallOf(platform::physics::Rigidbody* body);

}  // namespace game::obstacles
