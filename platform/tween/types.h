#pragma once
/// The small value types of the tween library: loop kinds, update lanes, rotation modes, path
/// kinds, tween ids and the moment of a leg handed to value writers.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform::tween {

/// What a tween does when one loop ends and another begins. Stored as numbers in scene files.
enum class LoopType {
  Restart = 0,      ///< jump back to the start and play forward again
  Yoyo = 1,         ///< play backwards, then forwards, and so on
  Incremental = 2,  ///< carry on from the end: each loop adds the change once more
};
/// "Restart", "Yoyo" or "Incremental".
std::string_view Name(LoopType type);

/// Which clock advances a tween. May be switched at any time, also while it runs.
enum class UpdateLane {
  Scaled = 0,    ///< game time, every frame (stops when the time scale is 0)
  Unscaled = 1,  ///< real frame time, every frame, whatever the time scale
  Physics = 2,   ///< the physics step, once per fixed step after the physics
};

/// How a rotation tween reads its end value. Stored as numbers in scene files.
enum class RotateMode {
  Fast = 0,           ///< the shortest way to the end rotation
  FastBeyond360 = 1,  ///< Euler angles interpolated as given: (0, 720, 0) makes two full turns
  WorldAxisAdd = 2,   ///< the end value is added as a rotation about the world (parent) axes
  LocalAxisAdd = 3,   ///< the end value is added as a rotation about the object's own axes
};

/// How a path joins its points.
enum class PathType {
  Linear = 0,      ///< straight lines between points
  CatmullRom = 1,  ///< a smooth curve through every point
};

/// A tween's id for killing by id: a number or a text. An empty id never matches.
class TweenId {
 public:
  TweenId() = default;
  explicit TweenId(std::int64_t number) : value_(number) {}
  explicit TweenId(std::string_view text) : value_(std::string(text)) {}

  /// False for the empty id.
  bool assigned() const { return !std::holds_alternative<std::monostate>(value_); }
  /// For logs: the number or text, or "(none)".
  std::string ToString() const;

  friend bool operator==(const TweenId&, const TweenId&) = default;

 private:
  std::variant<std::monostate, std::int64_t, std::string> value_;
};

/// Where a value tween stands in its leg when it writes, as plug-ins see it.
struct LegTime {
  float elapsed = 0;   ///< seconds into the leg as played (running backwards on a yoyo's way back)
  float duration = 0;  ///< the leg's length in seconds
  float linear = 0;    ///< elapsed / duration; 1 for a leg of no length
  float eased = 0;     ///< `linear` through the tween's ease
  /// How many whole changes incremental loops have added so far (0 unless LoopType::Incremental).
  std::int64_t loopOffset = 0;
};

}  // namespace platform::tween
