// Tween clocks read as timelines on the headless engine's fake clock: delays, loops, sequences,
// re-aiming, killing, awaiting, lanes and targets that die.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/task.h"

using namespace platform::tween;
using platform::engine::Destroy;
using platform::engine::FrameStage;
using platform::engine::SceneObject;
using platform::engine::Time;
using platform::engine::Transform;
using platform::math::Vector3;
using test::kFrame;

namespace {

/// A component holding one number, so getter/setter tweens have an object to die with.
class ValueHolder : public platform::engine::Behaviour {
  TR_COMPONENT(ValueHolder, platform::engine::Behaviour)
 public:
  float value = 0;
  static void Fields(platform::engine::FieldList<ValueHolder>& f) { f("value", &ValueHolder::value); }
};

// Offers two objects at the origin that can be moved independently, and AX for the value most
// cases follow. Cases use either RunTo with absolute times or engine.RunFrames with counts of
// eighths of a second; the latter does not move `now`.
class Timelines : public test::TweenFixture {
 protected:
  Transform& a = NewObject("a");
  Transform& b = NewObject("b");
  float AX() const { return a.position().x; }
};

// ---- Delays and loops -------------------------------------------------------------------------

TEST_F(Timelines, SequenceWithDelayYoyoWaitsMovesBackAndWaitsAgain) {
  // Two yoyo loops of [wait 0.5 s, move 1 s]: the way back plays the move backwards, then the wait.
  Sequence s = Sequence::Create()
                   .AppendInterval(0.5f)
                   .Append(DOMoveX(a, 1, 1).SetEase(Ease::Linear))
                   .SetLoops(2, LoopType::Yoyo);
  // The first loop is a wait to 0.5 and a move to 1.5; the second is the move back to 2.5 and a
  // wait to 3. At 2.875 x is already 0 but the sequence is still active, which shows that the last
  // wait is played.
  const struct {
    double time;
    float x;
    bool active;
  } rows[] = {{0.25, 0, true},    {0.5, 0, true},     {0.75, 0.25f, true}, {1.0, 0.5f, true},
              {1.5, 1, true},     {2.0, 0.5f, true},  {2.5, 0, true},      {2.875, 0, true},
              {3.0, 0, false},    {3.5, 0, false}};
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_NEAR(AX(), row.x, 1e-5) << "t = " << row.time;
    EXPECT_EQ(s.IsActive(), row.active) << "t = " << row.time;
  }
}

TEST_F(Timelines, TweenDelayPlaysOnceBeforeItsYoyoLoops) {
  int steps = 0;
  Tween t = DOMoveX(a, 1, 1)
                .SetEase(Ease::Linear)
                .SetDelay(0.5f)
                .SetLoops(3, LoopType::Yoyo)
                .OnStepComplete([&] { ++steps; });
  // The delay is spent once, outside the loops, so the total is 0.5 + 3 = 3.5 s. The third loop
  // sets off at 2.5 without waiting: x is 0.5 at t = 3. A delay in every loop would still hold it
  // at 0 there.
  const struct {
    double time;
    float x;
    int steps;
  } rows[] = {{0.5, 0, 0},     {1.0, 0.5f, 0}, {1.5, 1, 1},     {2.0, 0.5f, 1},
              {2.5, 0, 2},     {3.0, 0.5f, 2}, {3.5, 1, 3}};
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_NEAR(AX(), row.x, 1e-5) << "t = " << row.time;
    EXPECT_EQ(steps, row.steps) << "t = " << row.time;
  }
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Timelines, StartValueIsReadWhenTheLegBeginsNotWhenTheTweenIsMade) {
  DOMoveX(a, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  RunTo(0.25);
  a.SetPosition({3, 0, 0});  // something else moves it during the delay
  // The leg begins at 0.5 and reads 3, so halfway it stands at 2. A start read when the tween was
  // made would give 0.5 at that time.
  ExpectTimeline([&] { return AX(); }, {{0.5, 3}, {1.0, 2}, {1.5, 1}});
}

TEST_F(Timelines, RestartLoopsJumpBackAndReportEachLoopEndOnTime) {
  int steps = 0;
  DOMoveX(a, 1, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart).OnStepComplete([&] { ++steps; });
  // On the frame that meets a loop's end the object stands at the end value and the step is
  // counted; the jump back shows only in the next frame, at 1.125 with x = 0.125.
  const struct {
    double time;
    float x;
    int steps;
  } rows[] = {{0.5, 0.5f, 0}, {1.0, 1, 1}, {1.125, 0.125f, 1}, {2.0, 1, 2}, {2.5, 0.5f, 2}, {3.0, 1, 3}};
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_NEAR(AX(), row.x, 1e-5) << "t = " << row.time;
    EXPECT_EQ(steps, row.steps) << "t = " << row.time;
  }
}

TEST_F(Timelines, IncrementalLoopsCarryOnFromEachEnd) {
  DOMoveX(a, 1, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  // The same on a sequence: each loop adds the whole timeline's change once more.
  Sequence::Create()
      .Append(DOMoveX(b, 1, 1).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .SetLoops(2, LoopType::Incremental);
  // The sequence's loop lasts 1.5 s and changes x by 1. At t = 2 it is 0.5 s into its second loop,
  // so `bx` is 1 + 0.5 = 1.5. It stops at 2 when t = 3, the same moment `a` finishes its third
  // loop at 3.
  const struct {
    double time;
    float ax, bx;
  } rows[] = {{0.5, 0.5f, 0.5f}, {1.0, 1, 1},     {1.25, 1.25f, 1},  {1.5, 1.5f, 1},
              {2.0, 2, 1.5f},    {2.5, 2.5f, 2},  {3.0, 3, 2},       {3.5, 3, 2}};
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_NEAR(a.position().x, row.ax, 1e-5) << "t = " << row.time;
    EXPECT_NEAR(b.position().x, row.bx, 1e-5) << "t = " << row.time;
  }
}

TEST_F(Timelines, EndlessLoopsRunUntilKilled) {
  Tween t = DOMoveX(a, 1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  engine.RunFrames(108);  // 13.5 s: the 14th loop, which runs backwards, half done
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.CompletedLoops(), 13);
  EXPECT_NEAR(AX(), 0.5f, 1e-4);
  // `false` leaves the finished loops out, so only the 0.5 s spent in the current loop is
  // reported, not 13.5.
  EXPECT_NEAR(t.Elapsed(false), 0.5f, 1e-4);
  // The current loop runs backwards, so its end is the start value, 0, and not 1.
  t.Kill(true);  // completing an endless tween ends its current loop
  EXPECT_NEAR(AX(), 0, 1e-5);
  EXPECT_FALSE(t.IsActive());
}

// ---- Sequences --------------------------------------------------------------------------------

TEST_F(Timelines, SequencePlacesTweensCallbacksAndIntervals) {
  std::vector<std::pair<std::string, float>> calls;
  // Builds a callback that records its label and the game time. `what` is copied because the
  // parameter is gone when the callback runs; `calls` is held by reference and must outlive the
  // sequence.
  auto note = [&](std::string what) { return [&calls, what] { calls.emplace_back(what, Time::time()); }; };
  Sequence::Create()
      .AppendCallback(note("begin"))                             // 0
      .Append(DOMoveX(a, 1, 1).SetEase(Ease::Linear))            // [0, 1]
      .Join(DOMoveY(b, 2, 0.5f).SetEase(Ease::Linear))           // [0, 0.5]
      .AppendInterval(0.5f)                                      // [1, 1.5]
      .AppendCallback(note("middle"))                            // 1.5
      .Insert(2, DOMoveX(b, 4, 1).SetEase(Ease::Linear))         // [2, 3]
      .PrependInterval(0.25f)                                    // everything 0.25 s later
      .OnComplete(note("done"));
  // With the prepended 0.25 s, `a` moves during [0.25, 1.25], b's y during [0.25, 0.75] and b's x
  // during [2.25, 3.25]. At t = 0.5 y is therefore halfway to 2, which is 1.
  const struct {
    double time;
    float ax, by, bx;
  } rows[] = {{0.25, 0, 0, 0},    {0.5, 0.25f, 1, 0}, {0.75, 0.5f, 2, 0}, {1.25, 1, 2, 0},
              {2.25, 1, 2, 0},    {2.75, 1, 2, 2},    {3.25, 1, 2, 4}};
  for (const auto& row : rows) {
    RunTo(row.time);
    EXPECT_NEAR(a.position().x, row.ax, 1e-5) << "t = " << row.time;
    EXPECT_NEAR(b.position().y, row.by, 1e-5) << "t = " << row.time;
    EXPECT_NEAR(b.position().x, row.bx, 1e-5) << "t = " << row.time;
  }
  // Stops the test here if a call is missing, as the checks below index the list directly.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, "begin");
  EXPECT_NEAR(calls[0].second, 0.25f, 1e-5);
  EXPECT_EQ(calls[1].first, "middle");
  EXPECT_NEAR(calls[1].second, 1.75f, 1e-5);
  EXPECT_EQ(calls[2].first, "done");
  EXPECT_NEAR(calls[2].second, 3.25f, 1e-5);
}

TEST_F(Timelines, JoinedTweenStartsWithTheLastPlacedOneAndPrependGoesFirst) {
  Tween first = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  Tween joined = DOMoveY(a, 1, 1).SetEase(Ease::Linear);
  Tween prepended = DOMoveZ(a, 1, 0.5f).SetEase(Ease::Linear);
  // The interval fills [0, 1], `first` follows at [1, 2], and `joined` shares its start at 1, not
  // the sequence's start. Prepending 0.5 s moves them both to [1.5, 2.5].
  Sequence s = Sequence::Create().AppendInterval(1).Append(first).Join(joined).Prepend(prepended);
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  ExpectTimeline([&] { return a.position().z; }, {{0.25, 0.5f}, {0.5, 1}});
  // x and y run together, so their sum is 0 at 1.5, 0.5 + 0.5 = 1 at 2 and 2 at the end. Had
  // `joined` started with the timeline, the sum would not be 0 at 1.5.
  ExpectTimeline([&] { return a.position().x + a.position().y; }, {{1.5, 0}, {2.0, 1}, {2.5, 2}});
}

TEST_F(Timelines, SequenceCallbacksRunWhenThePlayheadPassesThemEitherWay) {
  struct Case {
    LoopType type;
    std::vector<std::pair<std::string, double>> expected;
  };
  const Case cases[] = {
      // A yoyo turns at the end (no second "end") and meets "start" again on the way back.
      {LoopType::Yoyo, {{"start", 0.125}, {"end", 1.0}, {"start", 2.0}}},
      // A restart begins each loop at its start once the clock moves past the loop's end.
      {LoopType::Restart, {{"start", 0.125}, {"end", 1.0}, {"start", 1.125}, {"end", 2.0}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, double>> calls;
    // Both cases share one engine, and the second begins 3 s in, so its times are measured from
    // here.
    const double begin = now;
    // `now` moves on after each frame, so inside a frame its end is now + kFrame.
    auto note = [&](std::string what) {
      // `begin` and `what` are copied, while `now` is read through `this` when the callback runs.
      // The "start" callback sits at time 0 but runs in the first frame that moves the clock,
      // hence 0.125 in the table.
      return [this, &calls, begin, what] { calls.emplace_back(what, now + kFrame - begin); };
    };
    Sequence::Create()
        .AppendCallback(note("start"))
        .AppendInterval(1)
        .AppendCallback(note("end"))
        .SetLoops(2, c.type);
    // Runs a second past the end of both loops, so that a surplus call would show up in the count
    // below.
    RunTo(begin + 3);
    ASSERT_EQ(calls.size(), c.expected.size()) << Name(c.type);
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].first, c.expected[i].first) << Name(c.type) << " #" << i;
      EXPECT_NEAR(calls[i].second, c.expected[i].second, 1e-6) << Name(c.type) << " #" << i;
    }
  }
}

TEST_F(Timelines, SequencesNestWithTheirOwnLoops) {
  Sequence inner = Sequence::Create().Append(DOMoveX(a, 1, 1).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
  int innerSteps = 0;
  inner.OnStepComplete([&] { ++innerSteps; });
  // The inner sequence takes up both of its loops, 2 s, so with the wait the whole lasts 2.5 s.
  Sequence outer = Sequence::Create().AppendInterval(0.5f).Append(inner).AppendCallback([&] { a.SetPosition({9, 0, 0}); });
  EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
  // In the last frame the inner sequence lands on 0 and the callback placed after it writes 9.
  // Seeing 9 proves the order: the other way round, the tween's own end would overwrite it.
  ExpectTimeline([&] { return AX(); }, {{0.5, 0}, {1.0, 0.5f}, {1.5, 1}, {2.0, 0.5f}, {2.375, 0.125f}, {2.5, 9}});
  EXPECT_EQ(innerSteps, 2);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(Timelines, ATweenSkippedOverInOneLongStepStillLandsOnItsEnd) {
  Sequence::Create()
      .Append(DOMoveX(a, 1, 0.25f).SetEase(Ease::Linear))
      .Append(DOMoveX(a, 5, 0.25f).SetEase(Ease::Linear))
      .AppendInterval(2);
  // If the first move were skipped without writing its end, the second would start from 0 and
  // reach only 5 * 0.2 = 1.
  engine.SetNextFrameTime(0.3);  // past the first move and into the second in one step
  engine.Frame();
  // The second leg starts from the first one's end: 1 + (5 - 1) * (0.05 / 0.25).
  EXPECT_NEAR(AX(), 1.8f, 1e-4);
}

// ---- Re-aiming --------------------------------------------------------------------------------

TEST_F(Timelines, ChangeEndValueReaimsARunningTween) {
  Tween keep = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  Tween restart = DOMoveX(b, 1, 1).SetEase(Ease::Linear);
  engine.RunFrames(4);  // both halfway, at 0.5
  keep.ChangeEndValue(3.0f);
  restart.ChangeEndValue(3.0f, true);
  // Gives 3 * 0.75 = 2.25 for `a` and 0.5 + 2.5 * 0.25 = 1.125 for `b`.
  engine.RunFrames(2);  // 0.75 s in; 0.25 s since the re-aim
  EXPECT_NEAR(a.position().x, 0 + 3 * 0.75f, 1e-5);     // old start, new end, clock ran on
  EXPECT_NEAR(b.position().x, 0.5f + 2.5f * 0.25f, 1e-5);  // from where it stood, full length again
  // One second in, the first tween is done on its old clock, while the restarted one has used half
  // of its new second and needs four more frames.
  engine.RunFrames(2);
  EXPECT_FALSE(keep.IsActive());
  EXPECT_NEAR(a.position().x, 3, 1e-5);
  EXPECT_TRUE(restart.IsActive());
  engine.RunFrames(4);
  EXPECT_NEAR(b.position().x, 3, 1e-5);
  EXPECT_FALSE(restart.IsActive());
}

TEST_F(Timelines, ReaimingAtEachLoopEndFollowsMovingTargets) {
  // What a follow-the-targets tween does: each loop runs between the targets' current places.
  Transform& from = NewObject("from");
  Transform& to = NewObject("to");
  to.SetPosition({1, 0, 0});
  // Declared before the chain because the callback refers to `t` by reference; the handle is
  // assigned before any frame runs, so it is valid at the first loop end.
  Tween t;
  t = DOMoveX(a, to.position().x, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart).OnStepComplete([&] {
    t.ChangeValues(from.position().x, to.position().x);
  });
  ExpectTimeline([&] { return AX(); }, {{0.5, 0.5f}});
  // Moved in the middle of the first loop. From the second one the way leads from 10 to 20, so 1.5
  // and 2.5 both read 10 + 10 * 0.5 = 15.
  from.SetPosition({10, 0, 0});
  to.SetPosition({20, 0, 0});
  // The first loop ends on its old values; the re-aim takes effect from the second one.
  ExpectTimeline([&] { return AX(); }, {{1.0, 1}, {1.5, 15}, {2.0, 20}, {2.5, 15}});
}

TEST_F(Timelines, ReaimingWithTheWrongValueTypeIsRefused) {
  Tween t = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  platform::core::LogCapture log;
  // A single-axis move animates a float, so a vector can't be its end. The refusal is logged and
  // the old end of 1 stays in force.
  t.ChangeEndValue(Vector3{5, 5, 5});
  EXPECT_TRUE(log.Contains("ChangeEndValue"));
  engine.RunFrames(8);
  EXPECT_NEAR(AX(), 1, 1e-5);
}

// ---- Killing ----------------------------------------------------------------------------------

TEST_F(Timelines, KillWithAndWithoutCompleting) {
  // `calls` holds the exact order: completing first writes the end value and reports the step and
  // the completion, and the kill comes last. A plain kill reports only itself and leaves x where
  // it was.
  struct Case {
    bool complete;
    float x;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {false, 0.5f, {"kill"}},
      {true, 1.0f, {"step", "complete", "kill"}},
  };
  for (const Case& c : cases) {
    Transform& o = NewObject();
    std::vector<std::string> calls;
    Tween t = DOMoveX(o, 1, 1)
                  .SetEase(Ease::Linear)
                  .OnStepComplete([&] { calls.push_back("step"); })
                  .OnComplete([&] { calls.push_back("complete"); })
                  .OnKill([&] { calls.push_back("kill"); });
    engine.RunFrames(4);
    t.Kill(c.complete);
    EXPECT_NEAR(o.position().x, c.x, 1e-5) << c.complete;
    EXPECT_EQ(calls, c.calls) << c.complete;
    // Twelve frames in all would carry the tween past its end, so one that was still running would
    // show in x or in the calls.
    engine.RunFrames(8);
    EXPECT_NEAR(o.position().x, c.x, 1e-5) << "a killed tween writes nothing more";
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(Timelines, KillByIdOrTargetEndsOnlyThoseTweens) {
  Tween byId = DOMoveX(a, 1, 1).SetId("fire_trail_id");
  Tween alsoById = DOMoveY(b, 1, 1).SetId("fire_trail_id");
  // Has no id, so the kill by id must pass it over although it shares its target with one of the
  // killed tweens.
  DOMoveZ(b, 1, 1);
  Tween other = DOMoveZ(a, 1, 1).SetId(7);
  EXPECT_TRUE(IsTweening("fire_trail_id"));
  EXPECT_EQ(Kill("fire_trail_id"), 2);
  EXPECT_FALSE(byId.IsActive());
  EXPECT_FALSE(alsoById.IsActive());
  EXPECT_FALSE(IsTweening("fire_trail_id"));
  EXPECT_TRUE(IsTweening(b));
  // Only the z move is left on `b`, hence a count of 1. The `true` completes it, so z jumps to 1
  // without a frame having run.
  EXPECT_EQ(Kill(b, true), 1);
  EXPECT_FLOAT_EQ(b.position().z, 1);
  EXPECT_FALSE(IsTweening(b));
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(Kill(7), 1);
  // Every tween made above has been killed by now, so none is left to count.
  EXPECT_EQ(KillAll(), 0);
}

TEST_F(Timelines, HandlesOfGoneTweensDoNothing) {
  Tween t = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  t.Kill();
  // Every call on the dead handle is harmless and reports "gone".
  t.SetEase(Ease::OutBack).SetDelay(1).SetLoops(3).OnComplete([] { FAIL(); }).ChangeEndValue(9.0f);
  t.Pause();
  t.Kill(true);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(t.Elapsed(), 0.0f);
  // Awaiting a dead handle gives a finished result at once; otherwise a coroutine awaiting it
  // would never resume.
  EXPECT_TRUE(t.AwaitCompletion().IsCompleted());
  // Longer than the tween's second. It was killed before its first frame, so x must still be 0.
  engine.RunFrames(10);
  EXPECT_EQ(AX(), 0.0f);
  // Unlike `t`, this handle never referred to a tween at all; the same calls must be harmless on
  // it.
  Tween none;
  EXPECT_FALSE(none.assigned());
  EXPECT_FALSE(none.IsActive());
  none.Kill();
}

TEST_F(Timelines, ATweenInsideASequenceIsControlledByItsSequence) {
  Tween inner = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  Sequence s = Sequence::Create().Append(inner);
  platform::core::LogCapture log;
  // Once placed, a tween takes its orders through the sequence. Both calls are logged and ignored,
  // and x still reaches 0.5 after four frames.
  inner.Kill();
  inner.Pause();
  EXPECT_TRUE(log.Contains("inside a sequence"));
  EXPECT_TRUE(inner.IsActive());
  engine.RunFrames(4);
  EXPECT_NEAR(AX(), 0.5f, 1e-5);
  // Killing the outer sequence is what ends the tween inside it.
  s.Kill();
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(Timelines, ATweenMayKillOrCompleteItselfFromItsOwnCallbacks) {
  ValueHolder* box = SceneObject::Create("box")->AddComponent<ValueHolder>();
  int writes = 0;
  int kills = 0;
  Tween self;
  self = To([box] { return box->value; },
            [&](float v) {
              box->value = v;
              ++writes;
              // Values arrive as 0.125, 0.25, 0.375 and 0.5, so the kill comes within the fourth
              // write. There is no fifth, the value stays at 0.5 and OnKill runs exactly once.
              if (v >= 0.5f) self.Kill();  // as a setter that finds it must stop
            },
            1.0f, 1.0f)
             .SetEase(Ease::Linear)
             .SetTarget(*box)
             .OnKill([&] { ++kills; });
  engine.RunFrames(8);
  EXPECT_EQ(writes, 4);
  EXPECT_EQ(kills, 1);
  EXPECT_FLOAT_EQ(box->value, 0.5f);

  int completes = 0;
  Tween finisher;
  // Complete is called from inside the tween's first update: it must jump to the end, report
  // completion once and not finish a second time when the interrupted frame carries on.
  finisher = DOMoveX(b, 1, 1).SetEase(Ease::Linear).OnUpdate([&] { finisher.Complete(); }).OnComplete([&] {
    ++completes;
  });
  engine.Frame();
  EXPECT_FLOAT_EQ(b.position().x, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(finisher.IsActive());
}

// ---- Awaiting ---------------------------------------------------------------------------------

platform::tasks::Task<> WaitFor(Tween tween, int& resumed) {
  // Suspends here until the tween ends, by completion or by kill. The handle is taken by value,
  // but `resumed` is a reference and must outlive the coroutine.
  co_await tween.AwaitCompletion();
  ++resumed;
}

TEST_F(Timelines, AwaitsEndWhenTheTweenCompletesOrIsKilled) {
  int resumed = 0;
  Tween completes = DOMoveX(a, 1, 0.5f);
  Tween killed = DOMoveX(b, 1, 10);
  auto first = WaitFor(completes, resumed);
  auto second = WaitFor(killed, resumed);
  // Three frames make 0.375 s, just short of the first tween's 0.5 s; the next frame lands on its
  // end.
  engine.RunFrames(3);
  EXPECT_EQ(resumed, 0);
  engine.Frame();
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_EQ(resumed, 1);
  // The waiting coroutine resumes within the call, with no frame in between, and a kill counts as
  // a successful end, not as a cancellation.
  killed.Kill();
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(resumed, 2);
  // A tween inside a sequence ends its await when it reaches its end there.
  Tween inner = DOMoveY(a, 1, 0.25f);
  Sequence::Create().Append(inner).AppendInterval(5);
  auto third = WaitFor(inner, resumed);
  // The inner tween ends at 0.25 s, while its sequence still has 5 s of waiting ahead; the await
  // must not hold on for the sequence.
  engine.RunFrames(2);
  EXPECT_TRUE(third.IsCompleted());
}

TEST_F(Timelines, ToTaskKillsTheTweenWhenItsTokenIsCancelled) {
  platform::tasks::CancellationTokenSource source;
  Tween t = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  auto task = t.ToTask(source.Token());
  engine.RunFrames(4);
  EXPECT_FALSE(task.IsCompleted());
  // Takes effect at once: the task is cancelled and the tween killed before another frame runs, so
  // x stays at the 0.5 it reached after four frames.
  source.Cancel();
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(t.IsActive());
  engine.RunFrames(4);
  EXPECT_NEAR(AX(), 0.5f, 1e-5);

  // Without cancelling, the task simply ends with the tween.
  Tween u = DOMoveX(b, 1, 0.25f);
  auto plain = u.ToTask(platform::tasks::CancellationToken::None());
  engine.RunFrames(2);
  EXPECT_TRUE(plain.IsCompletedSuccessfully());
}

// ---- Lanes ------------------------------------------------------------------------------------

TEST_F(Timelines, LanesFollowTheirClocksAtEveryTimeScale) {
  int fixedSteps = 0;
  engine.AddHook(FrameStage::FixedLate, [&] { ++fixedSteps; });
  for (const float scale : {0.0f, 0.2f, 1.0f}) {
    engine.Frame();
    // Drops the time saved up towards the next fixed step. A remainder from the previous scale
    // could otherwise give the physics lane an extra step.
    engine.time().accumulator = 0;
    Time::SetTimeScale(scale);
    float scaled = 0, unscaled = 0, physics = 0;
    auto make = [](float& value, UpdateLane lane) {
      // Going to 100 in 100 s makes the value equal the seconds elapsed, so clock and written
      // value can be checked against the same number. It also keeps the tween from finishing
      // within the one second run.
      return To([&value] { return value; }, [&value](float v) { value = v; }, 100.0f, 100.0f)
          .SetEase(Ease::Linear)
          .SetUpdate(lane);
    };
    Tween s = make(scaled, UpdateLane::Scaled);
    Tween u = make(unscaled, UpdateLane::Unscaled);
    Tween p = make(physics, UpdateLane::Physics);
    // Reset after the settling frame above, so only steps that the three tweens could have seen
    // are counted.
    fixedSteps = 0;
    for (int i = 0; i < 60; ++i) {  // one second of real time at 60 frames per second
      engine.SetNextFrameTime(1.0 / 60.0);
      engine.Frame();
    }
    EXPECT_NEAR(s.Elapsed(), scale, 1e-4) << "scale " << scale;
    EXPECT_NEAR(scaled, scale, 1e-4) << "scale " << scale;
    EXPECT_NEAR(u.Elapsed(), 1.0f, 1e-4) << "scale " << scale;
    EXPECT_NEAR(unscaled, 1.0f, 1e-4) << "scale " << scale;
    // The physics lane moves by whole fixed steps, so its clock is exactly the number of steps
    // times their length. At scale 0 there are no steps and it stays at 0.
    EXPECT_NEAR(p.Elapsed(), fixedSteps * Time::fixedDeltaTime(), 1e-4) << "scale " << scale;
    EXPECT_NEAR(physics, p.Elapsed(), 1e-4) << "scale " << scale;
    // The physics lane keeps pace with scaled time, a step at a time.
    EXPECT_NEAR(p.Elapsed(), scale, Time::fixedDeltaTime() + 1e-4) << "scale " << scale;
    // The setters hold references to variables of this pass. A tween left alive would write to
    // them after they are gone, and would also run on into the next scale.
    KillAll();
  }
}

TEST_F(Timelines, LaneCanBeSwitchedWhileTheTweenRuns) {
  Tween t = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  engine.RunFrames(2);
  Time::SetTimeScale(0);
  engine.RunFrames(2);
  EXPECT_NEAR(AX(), 0.25f, 1e-5);  // paused game time holds it
  // Changes only which clock feeds the tween. The 0.25 s already covered are kept, and two
  // unscaled frames bring it to 0.5.
  t.SetUpdate(UpdateLane::Unscaled);
  engine.RunFrames(2);
  EXPECT_NEAR(AX(), 0.5f, 1e-5);
}

TEST_F(Timelines, PausedTweensHoldTheirClock) {
  Tween t = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  engine.RunFrames(2);
  // A paused tween stays active but does not count as playing. The four frames that follow are not
  // made up later: after Play two more give 0.25 + 0.25 = 0.5.
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  engine.RunFrames(4);
  EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6);
  t.Play();
  engine.RunFrames(2);
  EXPECT_NEAR(AX(), 0.5f, 1e-5);
}

TEST_F(Timelines, TweensMadeWhileTweensAdvanceStartAtTheNextAdvance) {
  Tween second;
  // The callback runs during the second frame, while tweens are being advanced. The new one must
  // not be carried along in the same pass, so its clock reads 0 after that frame and one frame's
  // length after the next.
  DOMoveX(a, 1, 0.25f).OnComplete([&] { second = DOMoveX(b, 1, 1).SetEase(Ease::Linear); });
  engine.RunFrames(2);
  ASSERT_TRUE(second.IsActive());
  EXPECT_EQ(second.Elapsed(), 0.0f);
  engine.Frame();
  EXPECT_NEAR(second.Elapsed(), kFrame, 1e-6);
}

// ---- Targets that die -------------------------------------------------------------------------

TEST_F(Timelines, ATweenDiesWithItsTargetAndWritesNoMore) {
  ValueHolder* box = SceneObject::Create("box")->AddComponent<ValueHolder>();
  int writes = 0, completes = 0, kills = 0;
  // The two lambdas give the tween no object to watch, so SetTarget is what ties its life to the
  // component. They capture a raw pointer, so any write after the destruction would go through a
  // dead one.
  Tween t = To([box] { return box->value; },
               [box, &writes](float v) {
                 box->value = v;
                 ++writes;
               },
               1.0f, 1.0f)
                .SetTarget(*box)
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
  engine.RunFrames(2);
  ASSERT_EQ(writes, 2);
  Destroy(&box->gameObject());
  // Three more frames must bring no further write. The death is reported as a kill, never as a
  // completion, so code relying on OnComplete is not told that the end was reached.
  engine.RunFrames(3);
  EXPECT_EQ(writes, 2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(Timelines, TransformTweensDieWithTheirObjectWithoutLinking) {
  Tween move = DOMoveX(a, 1, 1);
  // Moves `b` but is linked to a's object, so it must end with `a` even though its own target
  // lives on.
  Tween linked = DOMoveX(b, 1, 1).SetLink(a.gameObject());
  engine.Frame();
  Destroy(&a.gameObject());
  engine.Frame();
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(linked.IsActive());
}

TEST_F(Timelines, ASequenceDiesWhenAnyOfItsTargetsDies) {
  ValueHolder* doomed = SceneObject::Create("doomed")->AddComponent<ValueHolder>();
  int doomedWrites = 0;
  Tween onDoomed = To([doomed] { return doomed->value; },
                      [doomed, &doomedWrites](float v) {
                        doomed->value = v;
                        ++doomedWrites;
                      },
                      1.0f, 1.0f)
                       .SetTarget(*doomed);
  // The first tween destroys the second one's object in the middle of a step.
  Tween first = DOMoveX(a, 1, 1).OnUpdate([&] {
    // First true in the third frame, at 0.375. The object dies during the first tween's update,
    // before the joined one has its turn, so that one keeps its two writes from the earlier
    // frames.
    if (Time::time() > 0.3f) Destroy(&doomed->gameObject());
  });
  Sequence s = Sequence::Create().Append(first).Join(onDoomed);
  engine.RunFrames(3);
  EXPECT_EQ(doomedWrites, 2);
  EXPECT_FALSE(s.IsActive());
  // The first tween's own target is still alive, so x holding still from here on proves that the
  // whole sequence stopped and not just the part that lost its object.
  const float stopped = AX();
  engine.RunFrames(3);
  EXPECT_EQ(AX(), stopped);
}

// ---- Bad input --------------------------------------------------------------------------------

TEST_F(Timelines, BadSettingsAreRefusedAndTheTweenKeepsItsOwn) {
  platform::core::LogCapture log;
  // Each refused delay logs one error, and the tween goes on without any delay.
  Tween t = DOMoveX(a, 1, 1).SetEase(Ease::Linear).SetDelay(-1).SetDelay(std::nanf(""));
  EXPECT_EQ(log.Count(platform::core::LogLevel::Error), 2u);
  engine.Frame();
  t.SetLoops(3).SetDelay(2);  // too late: it has started
  EXPECT_EQ(log.Count(platform::core::LogLevel::Error), 4u);
  // Eight frames in all are exactly the tween's second. Being finished with x = 1 shows that
  // neither the three loops nor the late delay was taken on.
  engine.RunFrames(7);
  EXPECT_FALSE(t.IsActive());
  EXPECT_NEAR(AX(), 1, 1e-5);

  Tween instant = DOMoveX(b, 2, -3);  // a negative duration is reported and taken as none
  EXPECT_TRUE(log.Contains("duration"));
  // With no duration, a single frame is enough to write the end value and finish.
  engine.Frame();
  EXPECT_FLOAT_EQ(b.position().x, 2);
  EXPECT_FALSE(instant.IsActive());
}

TEST_F(Timelines, SequencesRefuseWhatTheyCannotPlace) {
  platform::core::LogCapture log;
  Tween running = DOMoveX(a, 1, 1).SetEase(Ease::Linear);
  // Starts the first tween, which makes it too late to place. The endless one is refused because
  // nothing could ever be placed after it.
  engine.Frame();
  Tween endless = DOMoveY(a, 1, 1).SetLoops(-1);
  Sequence s = Sequence::Create()
                   .AppendInterval(1)
                   .Append(running)
                   .Append(endless)
                   .AppendInterval(-1)
                   .AppendCallback(nullptr);
  EXPECT_TRUE(log.Contains("already started"));
  EXPECT_TRUE(log.Contains("endless"));
  EXPECT_TRUE(log.Contains("interval"));
  EXPECT_TRUE(log.Contains("callback"));
  // Only the first interval was accepted; the four refused calls add no length, and the chain
  // carries on after each of them.
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  // Both refused tweens go on by themselves.
  engine.Frame();
  // The first tween has had one frame more than the endless one, which was made after it had
  // started.
  EXPECT_NEAR(running.Elapsed(), 2 * kFrame, 1e-6);
  EXPECT_NEAR(endless.Elapsed(), kFrame, 1e-6);
  // Once a sequence runs, nothing more goes in.
  log.Clear();
  // The log was cleared because the earlier refusal left the same words in it, which would satisfy
  // the check below by themselves.
  s.Append(DOMoveZ(b, 1, 1));
  EXPECT_TRUE(log.Contains("already started"));
}

}  // namespace
