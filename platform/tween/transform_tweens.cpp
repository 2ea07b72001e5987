/*
 * Builds the tweens that move, turn and scale a transform. Plain vectors and single axes go
 * through `detail::MakeLerp` with a getter and a setter; rotations, punches, shakes and paths have
 * tween classes of their own, added to the current `TweenManager`. In those classes `Capture`
 * stores the starting state and must come before `Apply`, which works out the value from that
 * state and the leg's time instead of building on the last step. Each tween keeps a `Ref` to its
 * transform, and its writes are skipped once that is null. Durations pass through
 * `detail::CheckedDuration` first.
 */
#include "platform/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/ref.h"
#include "platform/tween/values.h"

namespace platform::tween {

using engine::Ref;
using engine::Transform;
using math::Quaternion;
using math::Vector3;

namespace {

// ---- Plain value moves ------------------------------------------------------------------------

/// Which of a transform's values a tween reads and writes.
enum class Channel { Position, LocalPosition, LocalScale };

Vector3 Read(const Transform& t, Channel channel) {
  switch (channel) {
    case Channel::Position: return t.position();
    case Channel::LocalPosition: return t.localPosition();
    case Channel::LocalScale: return t.localScale();
  }
  // Reached only when `channel` holds none of the three enumerators.
  return {};
}

void Write(Transform& t, Channel channel, const Vector3& value) {
  switch (channel) {
    case Channel::Position: t.SetPosition(value); break;
    case Channel::LocalPosition: t.SetLocalPosition(value); break;
    case Channel::LocalScale: t.SetLocalScale(value); break;
  }
}

// Both lambdas capture `ref` and `channel` by value, because they run long after this call has
// returned.
Tween VectorTween(Transform& transform, Channel channel, const Vector3& end, float duration, bool snapping) {
  Ref<Transform> ref(&transform);
  return detail::MakeLerp<Vector3>([ref, channel] { return Read(*ref, channel); },
                                   [ref, channel](const Vector3& v) {
                                     if (Transform* t = ref.get()) Write(*t, channel, v);
                                   },
                                   end, detail::CheckedDuration(duration, "Transform tween"), transform.Handle(), snapping);
}

// Tweens one coordinate as a plain float; `axis` is 0 for x, 1 for y and 2 for z.
Tween AxisTween(Transform& transform, Channel channel, int axis, float end, float duration, bool snapping) {
  Ref<Transform> ref(&transform);
  return detail::MakeLerp<float>([ref, channel, axis] { return Read(*ref, channel)[axis]; },
                                 [ref, channel, axis](const float& v) {
                                   Transform* t = ref.get();
                                   if (t == nullptr) return;
                                   // The other two coordinates are taken as they are now, not as
                                   // they were at the start, so an x tween and a y tween on one
                                   // channel do not undo each other.
                                   Vector3 value = Read(*t, channel);
                                   value[axis] = v;
                                   Write(*t, channel, value);
                                 },
                                 end, detail::CheckedDuration(duration, "Transform tween"), transform.Handle(), snapping);
}

// ---- Rotations --------------------------------------------------------------------------------

Quaternion ReadRotation(const Transform& t, bool local) { return local ? t.localRotation() : t.rotation(); }

// `local` must match the flag used with `ReadRotation`, or the start and the written value would
// be in different spaces.
void WriteRotation(Transform& t, bool local, const Quaternion& q) {
  if (local) {
    t.SetLocalRotation(q);
  } else {
    t.SetRotation(q);
  }
}

/// `delta` raised to a real power: the same turn about the same axis, `fraction` times as far.
Quaternion Scaled(const Quaternion& delta, double fraction) {
  float degrees = 0;
  Vector3 axis;
  delta.ToAngleAxis(degrees, axis);
  // A 90 degree delta with fraction 1.5 gives 135 degrees. Fractions above 1 are expected, because
  // callers add whole loops to the eased value.
  return Quaternion::AngleAxis(static_cast<float>(degrees * fraction), axis);
}

/// A rotation tween whose values are Euler angles, read as its mode says.
class EulerRotationTween final : public detail::ValueTween<Vector3> {
 public:
  EulerRotationTween(Transform& transform, bool local, RotateMode mode, const Vector3& endValue, float seconds)
      : transform_(&transform), local_(local), mode_(mode) {
    end = endValue;
    duration = seconds;
    target = transform.Handle();
  }

 protected:
  Vector3 ReadStart() override { return ReadRotation(*transform_, local_).eulerAngles(); }
  void Capture() override {
    // A start set by the caller wins over the transform's current rotation.
    start = startOverride ? *startOverride : ReadRotation(*transform_, local_).eulerAngles();
    // The axis-add modes add by nature; relative means something only for absolute ends.
    if (relative && (mode_ == RotateMode::Fast || mode_ == RotateMode::FastBeyond360)) end = start + end;
  }
  // Works from `start`, `end` and the time alone, so a long step or a jump in time lands where
  // many small steps would.
  void Apply(const LegTime& time) override {
    Transform* t = transform_.get();
    if (t == nullptr) return;
    // Counts in legs: offset 2 and eased 0.25 make 2.25, which turns a 40 degree leg into 90
    // degrees.
    const double f = static_cast<double>(time.loopOffset) + time.eased;
    // Re-aiming may have changed the start since Capture.
    const Quaternion from = Quaternion::Euler(start);
    switch (mode_) {
      // Goes through one delta rotation, so whole turns in `end` are lost: an end of 370 degrees
      // is the same target as 10.
      case RotateMode::Fast: {
        const Quaternion delta = Quaternion::Euler(end) * Quaternion::Inverse(from);
        WriteRotation(*t, local_, (Scaled(delta, f) * from).normalized());
        break;
      }
      // Interpolates the angles themselves, which keeps whole turns: from 0 to 720 about y, a
      // fraction of 0.25 is 180 degrees. As a single quaternion delta, 720 degrees would be no
      // turn at all.
      case RotateMode::FastBeyond360:
        WriteRotation(*t, local_, Quaternion::Euler(start + (end - start) * static_cast<float>(f)));
        break;
      // The added turn is the left factor, so it goes about the fixed axes of the space in use:
      // the world's, or the parent's when `local_` is set. `end` is an amount to add here, not a
      // target.
      case RotateMode::WorldAxisAdd:
        WriteRotation(*t, local_, (Quaternion::Euler(end * static_cast<float>(f)) * from).normalized());
        break;
      // The added turn is the right factor, so it goes about the object's own axes as they stood
      // at the start.
      case RotateMode::LocalAxisAdd:
        WriteRotation(*t, local_, (from * Quaternion::Euler(end * static_cast<float>(f))).normalized());
        break;
    }
  }

 private:
  Ref<Transform> transform_;
  bool local_;
  RotateMode mode_;
};

/// A rotation tween to a quaternion, the shortest way.
class QuaternionRotationTween final : public detail::ValueTween<Quaternion> {
 public:
  QuaternionRotationTween(Transform& transform, bool local, const Quaternion& endValue, float seconds)
      : transform_(&transform), local_(local) {
    end = endValue;
    duration = seconds;
    target = transform.Handle();
  }

 protected:
  Quaternion ReadStart() override { return ReadRotation(*transform_, local_); }
  void Capture() override {
    start = startOverride ? *startOverride : ReadRotation(*transform_, local_);
    // The given rotation becomes the left factor, a turn applied on top of the start about world
    // or parent axes. `Apply` then gets that same turn back as its delta.
    if (relative) end = end * start;
  }
  void Apply(const LegTime& time) override {
    Transform* t = transform_.get();
    if (t == nullptr) return;
    // Chosen so that `delta * start` equals `end`: a fraction of 1 lands on the end and 0 stays at
    // the start.
    const Quaternion delta = end * Quaternion::Inverse(start);
    WriteRotation(*t, local_, (Scaled(delta, static_cast<double>(time.loopOffset) + time.eased) * start).normalized());
  }

 private:
  Ref<Transform> transform_;
  bool local_;
};

// ---- Punches and shakes -----------------------------------------------------------------------

/// Which value an offset tween moves about its start.
enum class OffsetChannel { LocalPosition, LocalRotation, LocalScale };

/// Moves a value through a list of offsets from where it started, spread evenly over the leg
/// and joined by straight lines; the last offset is zero, so it ends where it began.
class OffsetTween final : public detail::TweenerCore {
 public:
  using Maker = std::function<std::vector<Vector3>()>;

  // `makeOffsets` is only stored here; `Capture` runs it.
  OffsetTween(Transform& transform, OffsetChannel channel, Maker makeOffsets, float seconds, bool snapping)
      : transform_(&transform), channel_(channel), makeOffsets_(std::move(makeOffsets)), snapping_(snapping) {
    duration = seconds;
    target = transform.Handle();
    // Keeps the offsets evenly spaced in time; a curved ease would crowd some swings together and
    // stretch others.
    ease.kind = Ease::Linear;
  }

 protected:
  void Capture() override {
    const Transform& t = *transform_;
    // Rotation is kept as a quaternion and the other two as vectors, so just one of the two start
    // fields is filled. `Apply` must pick the same one.
    switch (channel_) {
      case OffsetChannel::LocalPosition: startVector_ = t.localPosition(); break;
      case OffsetChannel::LocalRotation: startRotation_ = t.localRotation(); break;
      case OffsetChannel::LocalScale: startVector_ = t.localScale(); break;
    }
    // Drawn now, when the leg begins, so a delayed shake is as random as an immediate one.
    offsets_ = makeOffsets_();
  }
  // Adds the offset to the captured start, not to the current value, so steps do not pile up.
  // Other changes to the same value during the tween are overwritten. The loop offset is not used:
  // each loop swings about the start.
  void Apply(const LegTime& time) override {
    Transform* t = transform_.get();
    if (t == nullptr) return;
    const Vector3 offset = OffsetAt(time.eased);
    switch (channel_) {
      case OffsetChannel::LocalPosition: {
        Vector3 value = startVector_ + offset;
        // Rounds the resulting position, not the offset: a start of 0.4 plus an offset of 0.3 is
        // 0.7 and becomes 1.
        if (snapping_) value = {math::Mathf::Round(value.x), math::Mathf::Round(value.y), math::Mathf::Round(value.z)};
        t->SetLocalPosition(value);
        break;
      }
      // As the right factor, the offset turns about the object's own starting axes.
      case OffsetChannel::LocalRotation: t->SetLocalRotation(startRotation_ * Quaternion::Euler(offset)); break;
      case OffsetChannel::LocalScale: t->SetLocalScale(startVector_ + offset); break;
    }
  }

 private:
  // Finds the straight piece that `fraction` falls in. With 4 offsets and a fraction of 0.625,
  // `scaled` is 2.5, so the result is halfway from `offsets_[1]` to `offsets_[2]`. The first piece
  // leaves from zero, which is not stored in the list.
  Vector3 OffsetAt(float fraction) const {
    if (offsets_.empty()) return {};
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    const float scaled = f * static_cast<float>(offsets_.size());
    // At fraction 1 `scaled` equals the size, one past the last index. The cap picks the last
    // piece, and the blend below comes to 1, exactly the final offset.
    const auto index = std::min(static_cast<std::size_t>(scaled), offsets_.size() - 1);
    const Vector3 from = index == 0 ? Vector3::zero() : offsets_[index - 1];
    return Vector3::LerpUnclamped(from, offsets_[index], std::min(scaled - static_cast<float>(index), 1.0f));
  }

  Ref<Transform> transform_;
  OffsetChannel channel_;
  Maker makeOffsets_;
  bool snapping_;
  Vector3 startVector_;
  Quaternion startRotation_;
  std::vector<Vector3> offsets_;
};

// Alternates sides with a falling size. A vibrato of 4 and an elasticity of 0.5 give the factors
// 1, -0.375, 0.5 and -0.125, then the closing zero. Here vibrato is the number of swings in the
// whole punch, whatever its duration.
std::vector<Vector3> PunchOffsets(const Vector3& punch, int vibrato, float elasticity) {
  // At least one swing, which also keeps the division below away from zero.
  const int swings = std::max(1, vibrato);
  const float spring = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vector3> out;
  out.reserve(static_cast<std::size_t>(swings) + 1);
  for (int k = 0; k < swings; ++k) {
    const float decay = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
    // Even swings go the full way along the punch and odd ones swing back past the start by the
    // elasticity. With elasticity 0 they only return to the start.
    const float side = k % 2 == 0 ? 1.0f : -spring;
    out.push_back(punch * (side * decay));
  }
  out.push_back(Vector3::zero());
  return out;
}

/// Keeps only the axes the shake may use and makes the direction unit length again.
Vector3 Masked(const Vector3& direction, const Vector3& strength) {
  // Only a strength of exactly 0 shuts an axis; a negative one leaves it open. With strength (1,
  // 1, 0) the direction (0.6, 0, 0.8) becomes (1, 0, 0).
  const Vector3 masked{strength.x != 0 ? direction.x : 0, strength.y != 0 ? direction.y : 0,
                       strength.z != 0 ? direction.z : 0};
  return masked.normalized();
}

Vector3 RandomDirection(const Vector3& strength) {
  // Masking can leave nothing of a drawn direction, so it is drawn again. The limit ends the loop
  // when all strengths are zero and no draw can succeed.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const Vector3 d = Masked(math::Random::onUnitSphere(), strength);
    if (d.sqrMagnitude() > 0) return d;
  }
  // Falls back to the diagonal of the open axes; for strength (2, 0, 0) that is (1, 0, 0).
  return Masked(Vector3::one(), strength);
}

/// Turns `back` (already reversed) by a random angle of at most `randomness` degrees.
Vector3 Deviate(const Vector3& back, float randomness, const Vector3& strength) {
  // At 180 degrees or more the limit rules nothing out, so a fresh direction is drawn.
  if (randomness >= 180) return RandomDirection(strength);
  if (randomness <= 0) return back;
  for (int attempt = 0; attempt < 16; ++attempt) {
    // The cross product is perpendicular to `back`, so turning about it by some angle moves `back`
    // by that full angle. A draw parallel to `back` gives no axis and is skipped.
    const Vector3 axis = Vector3::Cross(back, math::Random::onUnitSphere()).normalized();
    if (axis.sqrMagnitude() == 0) continue;
    const float angle = math::Random::Range(-randomness, randomness);
    // Masked after the turn, because the turn can bring in an axis the strength rules out.
    const Vector3 turned = Masked(Quaternion::AngleAxis(angle, axis) * back, strength);
    if (turned.sqrMagnitude() > 0) return turned;
  }
  // No usable turn was found, so the shake simply reverses.
  return back;
}

std::vector<Vector3> ShakeOffsets(float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
  // Here vibrato counts offsets per second: 10 over 0.5 seconds gives 5, four swings and the
  // closing zero. The minimum of 2 leaves one swing and its return, and keeps `count - 1` in the
  // decay above zero.
  const int count = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
  std::vector<Vector3> out;
  out.reserve(static_cast<std::size_t>(count));
  Vector3 direction = RandomDirection(strength);
  for (int k = 0; k + 1 < count; ++k) {
    // Each swing starts from the reverse of the one before, so the shake crosses the centre
    // instead of drifting to one side.
    if (k > 0) direction = Deviate(-direction, randomness, strength);
    // With a count of 5 the fading factors are 1, 0.75, 0.5 and 0.25. Without fading each swing
    // keeps full strength until the closing zero.
    const float decay = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(count - 1) : 1.0f;
    // Strength scales each axis on its own: direction (0.6, 0.8, 0) with strength (1, 2, 0) gives
    // (0.6, 1.6, 0).
    out.push_back(Vector3::Scale(direction, strength) * decay);
  }
  out.push_back(Vector3::zero());
  return out;
}

Tween MakeOffsetTween(Transform& transform, OffsetChannel channel, OffsetTween::Maker maker, float duration,
                      bool snapping) {
  return Tween(TweenManager::Current().Add(std::make_unique<OffsetTween>(
      transform, channel, std::move(maker), detail::CheckedDuration(duration, "Transform tween"), snapping)));
}

// The lambda copies its arguments because it runs at capture, after this call is over.
Tween Punch(Transform& transform, OffsetChannel channel, const Vector3& punch, float duration, int vibrato,
            float elasticity, bool snapping) {
  return MakeOffsetTween(
      transform, channel, [punch, vibrato, elasticity] { return PunchOffsets(punch, vibrato, elasticity); }, duration,
      snapping);
}

Tween Shake(Transform& transform, OffsetChannel channel, float duration, const Vector3& strength, int vibrato,
            float randomness, bool snapping, bool fadeOut) {
  // Checked before the maker is built, because the number of offsets depends on the duration; the
  // tween and its offset count then use the same value.
  const float seconds = detail::CheckedDuration(duration, "Transform tween");
  return MakeOffsetTween(
      transform, channel,
      [seconds, strength, vibrato, randomness, fadeOut] {
        return ShakeOffsets(seconds, strength, vibrato, randomness, fadeOut);
      },
      seconds, snapping);
}

// ---- Paths ------------------------------------------------------------------------------------

/// Moves along a polyline (a Catmull-Rom curve is sampled into one) at even speed.
class PathTween final : public detail::TweenerCore {
 public:
  // Only stores the points. The path is built in `Capture`, because its first point is where the
  // transform is at that moment.
  PathTween(Transform& transform, bool local, PathType type, std::vector<Vector3> points, float seconds)
      : transform_(&transform), local_(local), type_(type), given_(std::move(points)) {
    duration = seconds;
    target = transform.Handle();
  }

 protected:
  void Capture() override {
    const Vector3 from = local_ ? transform_->localPosition() : transform_->position();
    std::vector<Vector3> knots{from};
    // Relative points are each measured from the start, not from the point before: from x = 1, the
    // points 2 and 3 become 3 and 4.
    for (const Vector3& p : given_) knots.push_back(relative ? from + p : p);
    samples_ = type_ == PathType::CatmullRom ? SampleCurve(knots) : knots;
    // Holds the distance along the path to each sample: samples at 0, 3 and 7 on a line give 0, 3
    // and 7. It has the size of `samples_`, begins with 0 and never falls, which the search in
    // `PointAt` needs.
    lengths_.assign(samples_.size(), 0.0f);
    for (std::size_t i = 1; i < samples_.size(); ++i)
      lengths_[i] = lengths_[i - 1] + Vector3::Distance(samples_[i - 1], samples_[i]);
  }
  void Apply(const LegTime& time) override {
    Transform* t = transform_.get();
    if (t == nullptr) return;
    // An ease that overshoots stops at the path's ends. The loop offset is not used, so each loop
    // covers the same path.
    const Vector3 p = PointAt(std::clamp(time.eased, 0.0f, 1.0f));
    if (local_) {
      t->SetLocalPosition(p);
    } else {
      t->SetPosition(p);
    }
  }

 private:
  // More samples follow the curve more closely, at the cost of memory and capture time. Three
  // knots make two segments and 33 samples, the first knot included.
  static constexpr int kSamplesPerSegment = 16;

  // At `u` 0 this gives `p1` and at 1 it gives `p2`, so the curve passes through the knots. `p0`
  // and `p3` only shape how it leaves and arrives.
  static Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
  }

  static std::vector<Vector3> SampleCurve(const std::vector<Vector3>& knots) {
    // A single knot has no segment, and the code below reads `knots[1]`.
    if (knots.size() < 2) return knots;
    std::vector<Vector3> out{knots.front()};
    const std::size_t last = knots.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
      // The curve's ends continue straight, so it leaves the first point towards the second.
      const Vector3 p0 = i == 0 ? knots[0] * 2.0f - knots[1] : knots[i - 1];
      // The last segment has no knot after it, so one is made by mirroring: 3 then 5 continues to
      // 7.
      const Vector3 p3 = i + 1 == last ? knots[last] * 2.0f - knots[last - 1] : knots[i + 2];
      // Begins at 1, because the sample at 0 is the end of the segment before, or the first knot,
      // and is already in the list.
      for (int s = 1; s <= kSamplesPerSegment; ++s)
        out.push_back(CatmullRom(p0, knots[i], knots[i + 1], p3, static_cast<float>(s) / kSamplesPerSegment));
    }
    return out;
  }

  // Turns a share of the length into a point, which makes the speed even however the points are
  // spaced. With lengths 0, 3 and 7, a fraction of 0.5 is distance 3.5, one eighth of the way from
  // the second sample to the third.
  Vector3 PointAt(float fraction) const {
    if (samples_.empty()) return {};
    const float total = lengths_.back();
    // With one sample, or all of them in one place, there is no piece to search for.
    if (samples_.size() == 1 || total <= 0) return samples_.back();
    const float distance = fraction * total;
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    // At the full distance no sample lies farther on, so the path ends exactly on its last point.
    if (it == lengths_.end()) return samples_.back();
    // At least 1, since `lengths_[0]` is 0 and the distance is not negative; the accesses at
    // `index - 1` rely on this.
    const auto index = static_cast<std::size_t>(it - lengths_.begin());
    const float span = lengths_[index] - lengths_[index - 1];
    const float local = span > 0 ? (distance - lengths_[index - 1]) / span : 1.0f;
    return Vector3::Lerp(samples_[index - 1], samples_[index], local);
  }

  Ref<Transform> transform_;
  bool local_;
  PathType type_;
  std::vector<Vector3> given_;
  std::vector<Vector3> samples_;
  std::vector<float> lengths_;
};

}  // namespace

// ---- Moves ------------------------------------------------------------------------------------

Tween DOMove(Transform& transform, const Vector3& end, float duration, bool snapping) {
  return VectorTween(transform, Channel::Position, end, duration, snapping);
}
Tween DOMoveX(Transform& transform, float end, float duration, bool snapping) {
  return AxisTween(transform, Channel::Position, 0, end, duration, snapping);
}
Tween DOMoveY(Transform& transform, float end, float duration, bool snapping) {
  return AxisTween(transform, Channel::Position, 1, end, duration, snapping);
}
Tween DOMoveZ(Transform& transform, float end, float duration, bool snapping) {
  return AxisTween(transform, Channel::Position, 2, end, duration, snapping);
}
Tween DOLocalMove(Transform& transform, const Vector3& end, float duration, bool snapping) {
  return VectorTween(transform, Channel::LocalPosition, end, duration, snapping);
}
Tween DOLocalMoveX(Transform& transform, float end, float duration, bool snapping) {
  return AxisTween(transform, Channel::LocalPosition, 0, end, duration, snapping);
}
Tween DOLocalMoveY(Transform& transform, float end, float duration, bool snapping) {
  return AxisTween(transform, Channel::LocalPosition, 1, end, duration, snapping);
}
Tween DOLocalMoveZ(Transform& transform, float end, float duration, bool snapping) {
  return AxisTween(transform, Channel::LocalPosition, 2, end, duration, snapping);
}

// Adds to the position instead of setting it, so several of these, or another mover, can act on
// one transform at once and their moves add up.
Tween DOBlendableMoveBy(Transform& transform, const Vector3& by, float duration, bool snapping) {
  Ref<Transform> ref(&transform);
  // The tweened value is the distance covered so far; each step adds what it covered since the
  // last one. Rounding applies to that distance, so snapped moves stay whole steps.
  return detail::MakeLerp<Vector3>([] { return Vector3::zero(); },
                                   [ref, covered = Vector3::zero()](const Vector3& v) mutable {
                                     Transform* t = ref.get();
                                     if (t == nullptr) return;
                                     // If `v` goes from 0 to 2 and then 5, the steps add 2 and 3.
                                     // When it falls again, as on the way back of a yoyo, the
                                     // difference is negative and the move is taken back.
                                     t->SetPosition(t->position() + (v - covered));
                                     covered = v;
                                   },
                                   by, detail::CheckedDuration(duration, "DOBlendableMoveBy"), transform.Handle(), snapping);
}

Tween DOMoveAlongAxis(Transform& transform, const Vector3& localAxis, float distance, float duration) {
  Ref<Transform> ref(&transform);
  // The zero end only fills the place until `endFromStart` supplies the real one.
  Tween tween = VectorTween(transform, Channel::Position, Vector3::zero(), duration, false);
  // The cast relies on `VectorTween` making a `LerpTween<Vector3>` through `MakeLerp`; if that
  // changes, this line must change with it.
  auto* core = static_cast<detail::LerpTween<Vector3>*>(TweenManager::Current().Resolve(tween.ref()));
  // Unit length, so `distance` alone sets how far the move goes.
  const Vector3 axis = localAxis.normalized();
  // The axis is turned into world space when this runs, not when the tween is made, so a turn in
  // between counts. From (1, 0, 0), with a world axis of (0, 0, 1) and distance 3, the end is (1,
  // 0, 3).
  core->endFromStart = [ref, axis, distance](const Vector3& start) {
    return start + ref->TransformDirection(axis) * distance;
  };
  return tween;
}

// ---- Rotations and scales ---------------------------------------------------------------------

Tween DORotate(Transform& transform, const Vector3& end, float duration, RotateMode mode) {
  return Tween(TweenManager::Current().Add(std::make_unique<EulerRotationTween>(
      transform, false, mode, end, detail::CheckedDuration(duration, "DORotate"))));
}
Tween DOLocalRotate(Transform& transform, const Vector3& end, float duration, RotateMode mode) {
  return Tween(TweenManager::Current().Add(std::make_unique<EulerRotationTween>(
      transform, true, mode, end, detail::CheckedDuration(duration, "DOLocalRotate"))));
}
Tween DORotateQuaternion(Transform& transform, const Quaternion& end, float duration) {
  // Normalized first, because the delta arithmetic in the tween expects a unit quaternion.
  return Tween(TweenManager::Current().Add(std::make_unique<QuaternionRotationTween>(
      transform, false, end.normalized(), detail::CheckedDuration(duration, "DORotateQuaternion"))));
}
Tween DOLocalRotateQuaternion(Transform& transform, const Quaternion& end, float duration) {
  return Tween(TweenManager::Current().Add(std::make_unique<QuaternionRotationTween>(
      transform, true, end.normalized(), detail::CheckedDuration(duration, "DOLocalRotateQuaternion"))));
}
Tween DOScale(Transform& transform, const Vector3& end, float duration) {
  return VectorTween(transform, Channel::LocalScale, end, duration, false);
}
// One factor for all three axes, so a transform with uneven scale ends up even.
Tween DOScale(Transform& transform, float end, float duration) {
  return VectorTween(transform, Channel::LocalScale, Vector3(end, end, end), duration, false);
}
Tween DOScaleX(Transform& transform, float end, float duration) {
  return AxisTween(transform, Channel::LocalScale, 0, end, duration, false);
}
Tween DOScaleY(Transform& transform, float end, float duration) {
  return AxisTween(transform, Channel::LocalScale, 1, end, duration, false);
}
Tween DOScaleZ(Transform& transform, float end, float duration) {
  return AxisTween(transform, Channel::LocalScale, 2, end, duration, false);
}

// ---- Punches and shakes -----------------------------------------------------------------------

Tween DOPunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity,
                      bool snapping) {
  return Punch(transform, OffsetChannel::LocalPosition, punch, duration, vibrato, elasticity, snapping);
}
Tween DOPunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(transform, OffsetChannel::LocalScale, punch, duration, vibrato, elasticity, false);
}
// `punch` is read as Euler angles in degrees and applied on top of the starting local rotation.
Tween DOPunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(transform, OffsetChannel::LocalRotation, punch, duration, vibrato, elasticity, false);
}

Tween DOShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
  return Shake(transform, OffsetChannel::LocalPosition, duration, strength, vibrato, randomness, snapping, fadeOut);
}
// Equal strength on each axis, so unless it is 0 no axis is masked out of the shake.
Tween DOShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
  return DOShakePosition(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, snapping,
                         fadeOut);
}
Tween DOShakeRotation(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Shake(transform, OffsetChannel::LocalRotation, duration, strength, vibrato, randomness, false, fadeOut);
}
Tween DOShakeRotation(Transform& transform, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  return DOShakeRotation(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                   bool fadeOut) {
  return Shake(transform, OffsetChannel::LocalScale, duration, strength, vibrato, randomness, false, fadeOut);
}
Tween DOShakeScale(Transform& transform, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return DOShakeScale(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// ---- Paths ------------------------------------------------------------------------------------

Tween DOPath(Transform& transform, std::vector<Vector3> points, float duration, PathType type) {
  // The points are world positions here, and are moved into the tween, which keeps them until
  // capture.
  return Tween(TweenManager::Current().Add(std::make_unique<PathTween>(
      transform, false, type, std::move(points), detail::CheckedDuration(duration, "DOPath"))));
}
Tween DOLocalPath(Transform& transform, std::vector<Vector3> points, float duration, PathType type) {
  // The same path in the parent's space: the flag makes the tween both read its start and write
  // its points as local positions.
  return Tween(TweenManager::Current().Add(std::make_unique<PathTween>(
      transform, true, type, std::move(points), detail::CheckedDuration(duration, "DOLocalPath"))));
}

}  // namespace platform::tween
