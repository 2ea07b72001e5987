#pragma once
/// `AnimationClip`: authored keyframes as a data asset under `assets/Resources/`, and how a
/// clip is applied to an object tree at a time.
///
/// ```json
/// {"type": "AnimationClip", "fields": {
///   "length": 1.0, "wrapMode": 2,
///   "tracks": [
///     {"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
///     {"path": "Glow", "property": "active", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
///     {"path": "Bar", "property": "field", "component": "Image", "field": "fillAmount",
///      "interpolation": 2, "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}}
/// ```
/// Tracks: "localPosition", "localRotation" (Euler degrees, interpolated per angle so a clip can
/// spin past 360), "localScale", "active" (on when the value is 0.5 or more; never blended), and
/// "field": a registered field of a component on the target, by its scene name (floats, ints,
/// bools, vectors and colours). After writing a field the component's OnAfterDeserialize runs,
/// so it can apply the value as it does after loading. `path` names a descendant ("a/b"; empty:
/// the animated object itself). A missing target is skipped silently at play time: clips are
/// shared by objects that may lack an optional part.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"

namespace platform::anim {

/// What a clip does past its end when played on its own (legacy player, animator states).
enum class WrapMode {
  Once = 0,      ///< stops at the end (the last frame stays)
  Hold = 1,      ///< stays on the last frame, still playing
  Loop = 2,      ///< starts again
  PingPong = 3,  ///< plays backwards, then forwards again
};

/// How values between two keys are found.
enum class Interpolation {
  Linear = 0,
  Constant = 1,  ///< the earlier key's value until the next key
  Smooth = 2,    ///< eased in and out between keys
};

/// What a track drives.
enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, Active, Field };

/// One key: a time and one to four numbers.
struct Keyframe {
  float time = 0;
  std::vector<float> value;
};

}  // namespace platform::anim

namespace platform::engine {
/// Keys: {"time": t, "value": number or [numbers]}.
template <>
struct FieldTraits<anim::Keyframe> {
  static void Read(const Json& j, anim::Keyframe& v, ReadContext& ctx);
  static Json Write(const anim::Keyframe& v, WriteContext& ctx);
};
}  // namespace platform::engine

namespace platform::anim {

/// One animated property of one object.
struct AnimationTrack {
  std::string path;                     ///< descendant path; empty for the animated object
  std::string property;                 ///< see the file comment
  std::string component;                ///< for "field": the registered component type
  std::string field;                    ///< for "field": the registered field name
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys;           ///< sorted by time when loaded

  TrackProperty kind = TrackProperty::Field;  ///< parsed from `property`

  /// The value at a time (clamped to the first and last keys), `width` numbers wide.
  std::vector<float> Sample(float time) const;
  /// Numbers per key.
  std::size_t width() const { return keys.empty() ? 0 : keys.front().value.size(); }

  static void Fields(engine::FieldList<AnimationTrack>& f) {
    f("path", &AnimationTrack::path);
    f("property", &AnimationTrack::property);
    f("component", &AnimationTrack::component);
    f("field", &AnimationTrack::field);
    f("interpolation", &AnimationTrack::interpolation);
    f("keys", &AnimationTrack::keys);
  }
};

}  // namespace platform::anim

namespace platform::engine {
/// Tracks are checked when read: a known property, keys of one width that suits it, a
/// component and field for field tracks. A bad track fails the whole clip with its path.
template <>
struct FieldTraits<anim::AnimationTrack> {
  static void Read(const Json& j, anim::AnimationTrack& v, ReadContext& ctx);
  static Json Write(const anim::AnimationTrack& v, WriteContext& ctx);
};
}  // namespace platform::engine

namespace platform::anim {

/// A keyframed animation; see the file comment.
class AnimationClip : public engine::DataAsset {
  TR_TYPE(AnimationClip, engine::DataAsset)

 public:
  static const char* ResourceTypeName() { return "AnimationClip"; }

  /// Seconds; when 0 the last key's time is used.
  float length = 0;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationTrack> tracks;

  /// The clip's duration: `length`, or the last key time when `length` is 0.
  float duration() const;
  /// A time mapped into the clip by a wrap mode (Once and Hold clamp).
  float WrapTime(float time, WrapMode mode) const;
  /// Sets every track's property on `root` (and its descendants) to its value at `time`.
  void Apply(engine::SceneObject& root, float time) const;

  static void Fields(engine::FieldList<AnimationClip>& f) {
    f("length", &AnimationClip::length);
    f("wrapMode", &AnimationClip::wrapMode);
    f("tracks", &AnimationClip::tracks);
  }
};

/// Applies one track to `root` at `time` (the shared step of every player).
void ApplyTrack(const AnimationTrack& track, engine::SceneObject& root, float time);

}  // namespace platform::anim
