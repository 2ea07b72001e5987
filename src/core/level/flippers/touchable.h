#pragma once
/// What the level's touch dispatcher hands out: the contract of objects driven by the player's
/// fingers (the flippers, rotating obstacles) and the record of one published touch.

namespace game::level {

/// An object of the level that reacts to fingers going down and up.
class ITouchable {
 public:
  virtual ~ITouchable() = default;
  /// A finger went down (`isDown`) or up; `isRightScreen`: it started on the right half.
  virtual void Touch(bool isDown, bool isRightScreen) = 0;
};

/// One touch as the level publishes it.
struct LevelTouch {
  bool IsDown = false;         ///< true for a finger going down, false for one going up
  bool IsRightScreen = false;  ///< the finger started on the right half of the screen

  friend bool operator==(const LevelTouch&, const LevelTouch&) = default;
};

}  // namespace game::level
