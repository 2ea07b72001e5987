// What each kind of tween writes: transform moves, rotations, scales, punches, shakes, paths,
// getter/setter values and custom plug-ins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"

using namespace platform::tween;
using platform::engine::SceneObject;
using platform::engine::Transform;
using platform::math::Color;
using platform::math::Quaternion;
using platform::math::Vector2;
using platform::math::Vector3;
using test::kFrame;

namespace {

// Gives each case an object `a` at the origin and Sample for frames of a chosen length. Sample and
// engine.RunFrames do not move the fixture's `now`, which only RunTo does, so a RunTo after them
// runs its full count of frames on top of those already run.
class Targets : public test::TweenFixture {
 protected:
  Transform& a = NewObject("a");

  /// Runs frames of `step` seconds for `seconds`, calling `sample` after each.
  template <class F>
  void Sample(double seconds, double step, F&& sample) {
    // Rounded rather than truncated, because a quotient a hair below a whole number would
    // otherwise lose the last frame and leave the tween short of its end.
    const int frames = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < frames; ++i) {
      // Set before every frame, so that no frame depends on an earlier setting still being in
      // force.
      engine.SetNextFrameTime(step);
      engine.Frame();
      sample();
    }
  }
};

float AngleBetween(const Quaternion& x, const Quaternion& y) { return Quaternion::Angle(x, y); }

// ---- Moves ------------------------------------------------------------------------------------

TEST_F(Targets, WorldAndLocalMovesMeetUnderAMovedParent) {
  Transform& parent = NewObject("parent");
  parent.SetPosition({10, 0, 0});
  Transform& world = SceneObject::Create("world", &parent)->transform();
  Transform& local = SceneObject::Create("local", &parent)->transform();
  // With the parent at x = 10, world x = 11 and local x = 1 are the same place, so each result is
  // checked in the space the tween did not use.
  DOMove(world, {11, 0, 0}, 1);
  DOLocalMove(local, {1, 0, 0}, 1);
  engine.RunFrames(8);
  EXPECT_EQ(world.localPosition(), Vector3(1, 0, 0));
  EXPECT_EQ(local.position(), Vector3(11, 0, 0));
}

TEST_F(Targets, SingleAxisMovesLeaveTheOtherAxesToOthers) {
  DOMoveX(a, 4, 1).SetEase(Ease::Linear);
  DOLocalMoveZ(a, 2, 1).SetEase(Ease::Linear);
  engine.RunFrames(4);
  // Halfway, x is 2 and z is 1; both are written back unchanged and only y is new. A tween that
  // wrote the whole vector would put y back to 0 on the next frame.
  a.SetPosition({a.position().x, 7, a.position().z});  // someone else lifts it
  engine.RunFrames(4);
  EXPECT_EQ(a.position(), Vector3(4, 7, 2));
}

TEST_F(Targets, RelativeMovesAddTheirEndToWhereTheLegBegins) {
  a.SetPosition({3, 0, 0});
  // The delay covers the first two frames, so the move to x = 5 comes before the start is read.
  // The end is then 5 + 2 = 7; a start taken when the tween was made would give 5.
  DOMoveX(a, 2, 1).SetRelative().SetDelay(0.25f);
  engine.Frame();
  a.SetPosition({5, 0, 0});  // during the delay
  // Eleven frames in all make 1.375 s, past the 1.25 s that delay and move take together.
  engine.RunFrames(10);
  EXPECT_FLOAT_EQ(a.position().x, 7);
}

TEST_F(Targets, BlendableMovesAddUp) {
  DOBlendableMoveBy(a, {1, 0, 0}, 1).SetEase(Ease::Linear);
  DOBlendableMoveBy(a, {0, 2, 0}, 0.5f).SetEase(Ease::Linear);
  // After 0.5 s the first move is half done (x = 0.5) and the second has finished (y = 2).
  engine.RunFrames(4);
  EXPECT_EQ(a.position(), Vector3(0.5f, 2, 0));
  // Survives only because blendable moves add each frame's change to the current position instead
  // of writing an absolute one.
  a.SetPosition(a.position() + Vector3(0, 0, 3));  // a move of its own survives too
  engine.RunFrames(4);
  EXPECT_EQ(a.position(), Vector3(1, 2, 3));
}

TEST_F(Targets, MoveAlongAxisFollowsTheObjectsOwnAxis) {
  a.SetPosition({1, 1, 1});
  // A quarter turn about z lays the object's own up along the world x axis, so the expected end
  // lies about 4.24 units from (1, 4, 1), where a move along world up would finish.
  a.SetRotation(Quaternion::Euler(0, 0, 90));
  const Vector3 expected = a.position() + a.up() * 3;
  DOMoveAlongAxis(a, Vector3::up(), 3, 1);
  engine.RunFrames(8);
  EXPECT_EQ(a.position(), expected);
  EXPECT_GT((expected - Vector3(1, 4, 1)).magnitude(), 1) << "the turned axis is not world up";
}

TEST_F(Targets, SnappedMovesWriteWholeNumbers) {
  // The last argument turns snapping on. After one frame the unrounded x would be 7 / 8 = 0.875,
  // so a tween that did not round would fail at once.
  DOMove(a, {7, -3, 2}, 1, true).SetEase(Ease::Linear);
  for (int i = 0; i < 8; ++i) {
    engine.Frame();
    const Vector3 p = a.position();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
    EXPECT_EQ(p.z, std::round(p.z));
  }
  EXPECT_EQ(a.position(), Vector3(7, -3, 2));
}

// ---- Rotations and scales ---------------------------------------------------------------------

TEST_F(Targets, RotateModesReadTheEndValueTheirOwnWay) {
  // `atQuarter` is compared after two frames and `atEnd` after eight. The end alone can't tell the
  // modes apart: two full turns finish where they began, so an object that never turned would pass
  // that check.
  struct Case {
    const char* name;
    Quaternion start;
    Vector3 end;
    RotateMode mode;
    Quaternion atQuarter;
    Quaternion atEnd;
  };
  // Both axis-adding modes start tilted, because from the identity the world and local axes
  // coincide and the two would give the same result.
  const Quaternion tilted = Quaternion::Euler(90, 0, 0);
  const Case cases[] = {
      // 270 degrees the shortest way is 90 degrees the other way round.
      {"Fast", Quaternion::identity(), {0, 270, 0}, RotateMode::Fast, Quaternion::Euler(0, -22.5f, 0),
       Quaternion::Euler(0, 270, 0)},
      // Two full turns: a quarter of the way is half a turn.
      {"FastBeyond360", Quaternion::identity(), {0, 720, 0}, RotateMode::FastBeyond360, Quaternion::Euler(0, 180, 0),
       Quaternion::identity()},
      {"WorldAxisAdd", tilted, {0, 90, 0}, RotateMode::WorldAxisAdd,
       Quaternion::AngleAxis(22.5f, Vector3::up()) * tilted, Quaternion::AngleAxis(90, Vector3::up()) * tilted},
      {"LocalAxisAdd", tilted, {0, 90, 0}, RotateMode::LocalAxisAdd,
       tilted * Quaternion::AngleAxis(22.5f, Vector3::up()), tilted * Quaternion::AngleAxis(90, Vector3::up())},
  };
  for (const Case& c : cases) {
    // The cases run one after another on the same engine, so each has its own object.
    Transform& t = NewObject(c.name);
    t.SetRotation(c.start);
    DORotate(t, c.end, 1, c.mode).SetEase(Ease::Linear);
    engine.RunFrames(2);
    // Orientations are compared by the angle between them, in degrees, so small rounding
    // differences in the components do not matter.
    EXPECT_LT(AngleBetween(t.rotation(), c.atQuarter), 0.2f) << c.name;
    engine.RunFrames(6);
    EXPECT_LT(AngleBetween(t.rotation(), c.atEnd), 0.2f) << c.name;
  }
}

TEST_F(Targets, FullTurnsReallyTurnAllTheWayRound) {
  DORotate(a, {0, 720, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  float turned = 0;
  Vector3 last = a.forward();
  // Each sample turns 720 / 64 = 11.25 degrees, far below the 180 at which a signed angle becomes
  // ambiguous, so the pieces add up to the true total. A short way round would sum to about 0.
  Sample(1, 1.0 / 64, [&] {
    turned += Vector3::SignedAngle(last, a.forward(), Vector3::up());
    last = a.forward();
  });
  EXPECT_NEAR(turned, 720, 0.5f);
}

TEST_F(Targets, LocalAndQuaternionRotations) {
  Transform& parent = NewObject("parent");
  // The turned parent keeps local and world rotation apart, so a local tween that wrote the world
  // rotation would miss its end.
  parent.SetRotation(Quaternion::Euler(0, 90, 0));
  Transform& child = SceneObject::Create("child", &parent)->transform();
  DOLocalRotate(child, {30, 0, 0}, 1);
  DORotateQuaternion(a, Quaternion::AngleAxis(120, Vector3::right()), 1).SetEase(Ease::Linear);
  engine.RunFrames(4);
  EXPECT_LT(AngleBetween(a.rotation(), Quaternion::AngleAxis(60, Vector3::right())), 0.2f);
  engine.RunFrames(4);
  EXPECT_LT(AngleBetween(child.localRotation(), Quaternion::Euler(30, 0, 0)), 0.2f);
  EXPECT_LT(AngleBetween(a.rotation(), Quaternion::AngleAxis(120, Vector3::right())), 0.2f);
}

TEST_F(Targets, RelativeRotationAddsToTheStart) {
  a.SetRotation(Quaternion::Euler(0, 10, 0));
  DORotate(a, {0, 30, 0}, 1).SetRelative();
  engine.RunFrames(8);
  EXPECT_LT(AngleBetween(a.rotation(), Quaternion::Euler(0, 40, 0)), 0.2f);
}

TEST_F(Targets, ScalesWholeOrByAxis) {
  Transform& b = NewObject("b");
  DOScale(a, 3, 1);
  // Only y may change: x and z must still be 1 at the end.
  DOScaleY(b, 0.5f, 1);
  engine.RunFrames(8);
  EXPECT_EQ(a.localScale(), Vector3(3, 3, 3));
  EXPECT_EQ(b.localScale(), Vector3(1, 0.5f, 1));
}

// ---- Punches and shakes -----------------------------------------------------------------------

TEST_F(Targets, PunchKnocksOutSwingsBackAndRests) {
  // With full elasticity the scale must swing below its start; with none it must never go under
  // it.
  struct Case {
    float elasticity;
    bool swingsPast;
  };
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    Transform& t = NewObject();
    DOPunchScale(t, {1, 1, 1}, 1, 4, c.elasticity);  // swings every fifth of a second
    float highest = 1, lowest = 1;
    Sample(1, 1.0 / 100, [&] {
      highest = std::max(highest, t.localScale().x);
      lowest = std::min(lowest, t.localScale().x);
    });
    EXPECT_NEAR(highest, 2, 0.02f) << "the first knock goes the whole punch";
    // Compares two truths, so it fails both when an expected swing is missing and when an unwanted
    // one appears.
    EXPECT_EQ(lowest < 0.9f, c.swingsPast) << "elasticity " << c.elasticity;
    // The backward swing is at most the punch times the elasticity: down to 0 for elasticity 1,
    // and not below 1 for elasticity 0.
    EXPECT_GE(lowest, 1 - c.elasticity - 1e-4f);
    EXPECT_EQ(t.localScale(), Vector3::one());
  }
}

TEST_F(Targets, ShakeStaysWithinItsStrengthFadesAndEndsWhereItBegan) {
  a.SetLocalPosition({5, 5, 5});
  DOShakePosition(a, 1, Vector3(2, 1, 0), 10, 90);
  float early = 0, late = 0;  // the offset's size measured in strengths
  double elapsed = 0;
  Sample(1, 1.0 / 100, [&] {
    // Counted by hand, since Sample leaves the fixture's `now` alone.
    elapsed += 1.0 / 100;
    const Vector3 offset = a.localPosition() - Vector3(5, 5, 5);
    EXPECT_LE(std::abs(offset.x), 2 + 1e-4f);
    EXPECT_LE(std::abs(offset.y), 1 + 1e-4f);
    EXPECT_EQ(offset.z, 0) << "no strength on z: no shake on z";
    // Dividing x by its strength of 2 puts both axes on one scale: an offset of (2, 0) and one of
    // (0, 1) both measure 1. The y strength is already 1.
    const float size = Vector3(offset.x / 2, offset.y, 0).magnitude();
    if (elapsed < 0.3) early = std::max(early, size);
    if (elapsed > 0.7 && elapsed < 0.99) late = std::max(late, size);
  });
  EXPECT_GT(early, 0.9f) << "the first offsets reach the full strength";
  EXPECT_LT(late, early * 0.5f) << "fading out";
  EXPECT_EQ(a.localPosition(), Vector3(5, 5, 5));
}

TEST_F(Targets, ShakeWithoutRandomnessGoesBackAndForthVibratoTimesASecond) {
  for (const int vibrato : {10, 20}) {
    Transform& t = NewObject();
    // Zero randomness should keep the shake on a single line, and the first `false` leaves
    // snapping off so that the small steps stay visible.
    DOShakePosition(t, 1, 1.0f, vibrato, 0, false, false);
    Vector3 first;
    Vector3 previous;
    Vector3 heading;
    int reversals = 0;
    // At 400 samples a second a swing averages 40 samples for vibrato 10 and 20 for vibrato 20,
    // enough to place every turn.
    Sample(1, 1.0 / 400, [&] {
      const Vector3 p = t.localPosition();
      // Keeps the first offset that is not zero as the direction of the line. Its cross product
      // with any later offset on that line is zero.
      if (first.sqrMagnitude() == 0 && p.sqrMagnitude() > 1e-6f) first = p;
      if (first.sqrMagnitude() > 0) {
        EXPECT_LT(Vector3::Cross(first.normalized(), p).magnitude(), 1e-3f) << "all along one line";
      }
      const Vector3 step = p - previous;
      // Steps too small to have a direction are skipped without touching `heading`, so a pause at
      // a turning point is neither counted as a reversal nor allowed to hide one.
      if (step.sqrMagnitude() > 1e-10f) {
        if (heading.sqrMagnitude() > 0 && Vector3::Dot(step, heading) < 0) ++reversals;
        heading = step;
      }
      previous = p;
    });
    // Between `vibrato` swings lies one turn fewer: 9 for 10 swings, 19 for 20.
    EXPECT_EQ(reversals, vibrato - 1) << "vibrato " << vibrato;
  }
}

TEST_F(Targets, SnappedShakeWritesWholeNumbersAndRotationShakeReturns) {
  DOShakePosition(a, 1, 3.0f, 10, 90, true);
  Transform& turned = NewObject("turned");
  turned.SetLocalRotation(Quaternion::Euler(0, 45, 0));
  DOShakeRotation(turned, 1, 30.0f);
  float widest = 0;
  Sample(1, 1.0 / 50, [&] {
    const Vector3 p = a.localPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
    widest = std::max(widest, AngleBetween(turned.localRotation(), Quaternion::Euler(0, 45, 0)));
  });
  // Shows that the rotation really shook; without it an object that never moved would pass the
  // return check below.
  EXPECT_GT(widest, 5);
  EXPECT_LT(AngleBetween(turned.localRotation(), Quaternion::Euler(0, 45, 0)), 0.01f);
}

// ---- Paths ------------------------------------------------------------------------------------

TEST_F(Targets, LinearPathRunsAtEvenSpeedThroughItsPoints) {
  a.SetPosition({0, 0, 0});
  // Legs of length 1 and 2: a third of the time reaches the first point.
  DOPath(a, {{1, 0, 0}, {1, 2, 0}}, 3).SetEase(Ease::Linear);
  // The path is 3 units long and takes 3 s, so it covers 1 unit per second: at t = 2 it is one
  // unit into the second leg, at (1, 1, 0). Equal time for each leg would reach the first point
  // only at 1.5.
  const struct {
    double time;
    Vector3 at;
  } rows[] = {{0.5, {0.5f, 0, 0}}, {1.0, {1, 0, 0}}, {2.0, {1, 1, 0}}, {3.0, {1, 2, 0}}};
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_EQ(a.position(), row.at) << "t = " << row.time;
  }
}

TEST_F(Targets, RelativeLocalPathStartsFromTheObject) {
  Transform& parent = NewObject("parent");
  parent.SetPosition({0, 10, 0});
  Transform& child = SceneObject::Create("child", &parent)->transform();
  child.SetLocalPosition({1, 1, 1});
  // The point is added to the local start, (1, 1, 1) + (2, 0, 0), and the parent's height of 10
  // plays no part.
  DOLocalPath(child, {{2, 0, 0}}, 1).SetRelative();
  engine.RunFrames(8);
  EXPECT_EQ(child.localPosition(), Vector3(3, 1, 1));
}

TEST_F(Targets, CurvedPathPassesThroughItsPointsSmoothly) {
  // The start and the last point mirror each other about x = 1, so half the time should bring the
  // object to the middle point.
  DOPath(a, {{1, 1, 0}, {2, 0, 0}}, 1, PathType::CatmullRom).SetEase(Ease::Linear);
  Vector3 atQuarter;
  // Steps of 1/64 are exact in binary, so samples 16 and 32 fall on 0.25 and 0.5. If the first
  // were missed, `atQuarter` would stay zero and the last check would fail.
  Sample(1, 1.0 / 64, [&] {
    if (std::abs(engine.time().time - 0.25) < 1e-6) atQuarter = a.position();
    if (std::abs(engine.time().time - 0.5) < 1e-6) {
      EXPECT_LT(Vector3::Distance(a.position(), {1, 1, 0}), 0.02f);
    }
  });
  EXPECT_EQ(a.position(), Vector3(2, 0, 0));
  // A quarter of the way is off the straight line from the start to the first point.
  const Vector3 along = Vector3(1, 1, 0).normalized();
  // Removes the part that lies along the straight line; what remains is the distance from it,
  // which a linear path would leave at zero.
  const Vector3 off = atQuarter - along * Vector3::Dot(atQuarter, along);
  EXPECT_GT(off.magnitude(), 0.02f);
}

// ---- Getter/setter values and plug-ins --------------------------------------------------------

TEST_F(Targets, GetterSetterTweensOfEveryValueType) {
  int count = 0;
  Vector2 point;
  Color color = Color::black();
  // The lambdas refer to locals of this case, so these must outlive the tweens. All three end at t
  // = 1, in the last row.
  To([&] { return count; }, [&](int v) { count = v; }, 10, 1).SetEase(Ease::Linear);
  To([&] { return point; }, [&](Vector2 v) { point = v; }, Vector2(4, -4), 1).SetEase(Ease::Linear);
  To([&] { return color; }, [&](const Color& c) { color = c; }, Color(1, 0.5f, 0, 0), 1).SetEase(Ease::Linear);
  const struct {
    double time;
    // The unrounded counts are 1.25, 2.5, 3.75, 6.25 and 10; only 2.5 is a tie, and it goes to 2.
    int count;
  } rows[] = {{0.125, 1}, {0.25, 2}, {0.375, 4}, {0.625, 6}, {1.0, 10}};  // nearest, halves to even
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_EQ(count, row.count) << "t = " << row.time;
    if (row.time == 0.25) {
      EXPECT_EQ(point, Vector2(1, -1));
      // Black is opaque, so alpha falls from 1 towards 0 and stands at 0.75 after a quarter.
      EXPECT_EQ(color, Color(0.25f, 0.125f, 0, 0.75f));
    }
  }
}

/// Steps through a list of frames by time alone, as a sprite sheet does; the first frame is
/// whatever was shown when the leg began.
class FramePlugin final : public ValuePlugin<std::string, std::vector<std::string>> {
 public:
  // Returns the whole frame list as the start value, so Evaluate can work from `start` alone and
  // ignore the end. An empty list has no first slot to replace and stays empty.
  std::vector<std::string> StartFrom(const std::string& current, const std::vector<std::string>& end) const override {
    std::vector<std::string> frames = end;
    if (!frames.empty()) frames[0] = current;
    return frames;
  }
  std::string Evaluate(const std::vector<std::string>& start, const std::vector<std::string>&,
                       const LegTime& time) const override {
    // Without this, n would be 0 and the clamp below would get an upper bound of -1, under its
    // lower one, which is undefined.
    if (start.empty()) return {};
    const int n = static_cast<int>(start.size());
    // Splits the leg into n equal parts: with four frames, 0.25 gives index 1 and 0.875 gives 3.
    // At the very end the product is 4, one past the list, and the clamp brings it back to 3.
    const int index = static_cast<int>(std::floor(n * time.linear));
    return start[static_cast<std::size_t>(std::clamp(index, 0, n - 1))];
  }
};

TEST_F(Targets, CustomPluginStepsFramesByTimeWhateverTheEase) {
  std::string shown = "X";
  auto plugin = std::make_shared<const FramePlugin>();
  To<std::string, std::vector<std::string>>(
      plugin, [&] { return shown; }, [&](const std::string& s) { shown = s; }, {"A", "B", "C", "D"}, 1)
      .SetEase(Ease::InExpo)
      .SetLoops(2, LoopType::Yoyo);
  // On the way back the linear time runs down: t = 1.375 is 0.625 of the leg, 4 * 0.625 = 2.5,
  // index 2, "C". Following the ease instead, InExpo at t = 0.5 would be about 0.03 and still show
  // "X".
  const struct {
    double time;
    const char* frame;
  } rows[] = {{0.125, "X"}, {0.25, "B"}, {0.5, "C"}, {0.875, "D"}, {1.0, "D"},
              {1.375, "C"}, {1.625, "B"}, {1.875, "X"}, {2.0, "X"}};
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_EQ(shown, row.frame) << "t = " << row.time;
  }
}

TEST_F(Targets, PluginTweensCanBeReaimed) {
  std::string shown = "A";
  auto plugin = std::make_shared<const FramePlugin>();
  Tween t = To<std::string, std::vector<std::string>>(
      plugin, [&] { return shown; }, [&](const std::string& s) { shown = s; }, {"A", "B"}, 1);
  engine.Frame();
  // Replaces the list Evaluate reads. The single frame before it is not in `now`, so RunTo adds
  // six more; the time is past one half and the second of two frames shows.
  t.ChangeStartValue(std::vector<std::string>{"P", "Q"});
  RunTo(0.75);
  EXPECT_EQ(shown, "Q");
}

}  // namespace
