#pragma once
/// Tweens of a transform: moves, rotations, scales, punches, shakes and paths. Each one has the
/// transform as its target, so it dies with the transform's object and Kill(transform) ends it.
/// Start values are read when the first leg begins (after the delay).

#include <vector>

#include "platform/engine/transform.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"
#include "platform/tween/types.h"

namespace platform::tween {

// ---- Moves ------------------------------------------------------------------------------------

/// Moves the world position to `end`. With `snapping` every written coordinate is rounded.
Tween DOMove(engine::Transform& transform, const math::Vector3& end, float duration, bool snapping = false);
/// Moves one world coordinate, leaving the other two to whoever else moves them.
Tween DOMoveX(engine::Transform& transform, float end, float duration, bool snapping = false);
Tween DOMoveY(engine::Transform& transform, float end, float duration, bool snapping = false);
Tween DOMoveZ(engine::Transform& transform, float end, float duration, bool snapping = false);
/// Moves the position relative to the parent.
Tween DOLocalMove(engine::Transform& transform, const math::Vector3& end, float duration, bool snapping = false);
Tween DOLocalMoveX(engine::Transform& transform, float end, float duration, bool snapping = false);
Tween DOLocalMoveY(engine::Transform& transform, float end, float duration, bool snapping = false);
Tween DOLocalMoveZ(engine::Transform& transform, float end, float duration, bool snapping = false);
/// Moves the world position by `by`, adding only its own change at each step, so several of
/// these (and other moves) on one object add up instead of fighting.
Tween DOBlendableMoveBy(engine::Transform& transform, const math::Vector3& by, float duration, bool snapping = false);
/// Moves the world position `distance` world units along one of the object's own axes
/// (`localAxis`, e.g. up()), as the object is turned when the leg begins.
Tween DOMoveAlongAxis(engine::Transform& transform, const math::Vector3& localAxis, float distance, float duration);

// ---- Rotations and scales ---------------------------------------------------------------------

/// Turns the world rotation to the Euler angles `end` (degrees), read as `mode` says.
Tween DORotate(engine::Transform& transform, const math::Vector3& end, float duration,
               RotateMode mode = RotateMode::Fast);
/// Turns the rotation relative to the parent.
Tween DOLocalRotate(engine::Transform& transform, const math::Vector3& end, float duration,
                    RotateMode mode = RotateMode::Fast);
/// Turns the world rotation to `end` the shortest way.
Tween DORotateQuaternion(engine::Transform& transform, const math::Quaternion& end, float duration);
Tween DOLocalRotateQuaternion(engine::Transform& transform, const math::Quaternion& end, float duration);
/// Scales the local scale to `end`.
Tween DOScale(engine::Transform& transform, const math::Vector3& end, float duration);
/// Scales the local scale to `end` on every axis.
Tween DOScale(engine::Transform& transform, float end, float duration);
Tween DOScaleX(engine::Transform& transform, float end, float duration);
Tween DOScaleY(engine::Transform& transform, float end, float duration);
Tween DOScaleZ(engine::Transform& transform, float end, float duration);

// ---- Punches and shakes -----------------------------------------------------------------------
// These run with a linear ease unless told otherwise, and end exactly where they began.

/// Knocks the local position out by `punch`, then swings back and forth about where it was,
/// `vibrato` times, each swing smaller; `elasticity` (0 to 1) is how far the swings go past the
/// rest position compared with the punch.
Tween DOPunchPosition(engine::Transform& transform, const math::Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1, bool snapping = false);
/// The same on the local scale.
Tween DOPunchScale(engine::Transform& transform, const math::Vector3& punch, float duration, int vibrato = 10,
                   float elasticity = 1);
/// The same on the local rotation (`punch` in Euler degrees).
Tween DOPunchRotation(engine::Transform& transform, const math::Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1);

/// Shakes the local position: about `vibrato` random offsets per second, each at most
/// `strength` along each axis; each offset turns back from the one before by up to
/// `randomness` degrees away from straight back (0: along one line, 180: anywhere). With
/// `fadeOut` the offsets shrink to nothing by the end. The random source is the engine's.
Tween DOShakePosition(engine::Transform& transform, float duration, const math::Vector3& strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(engine::Transform& transform, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
/// Shakes the local rotation (`strength` in degrees about each axis).
Tween DOShakeRotation(engine::Transform& transform, float duration, const math::Vector3& strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(engine::Transform& transform, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
/// Shakes the local scale.
Tween DOShakeScale(engine::Transform& transform, float duration, const math::Vector3& strength, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
Tween DOShakeScale(engine::Transform& transform, float duration, float strength = 1, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);

// ---- Paths ------------------------------------------------------------------------------------

/// Moves the world position from where it is through `points` in order, at an even speed along
/// the whole path (the ease shapes the progress along it). With SetRelative the points are
/// offsets from the start.
Tween DOPath(engine::Transform& transform, std::vector<math::Vector3> points, float duration,
             PathType type = PathType::Linear);
/// The same with local positions.
Tween DOLocalPath(engine::Transform& transform, std::vector<math::Vector3> points, float duration,
                  PathType type = PathType::Linear);

}  // namespace platform::tween
