/*
 * Checks sprite animations by turning what a renderer shows into letters, one per frame, and
 * comparing strings. The fixture makes four sprites, A to D, and helpers build an animation and
 * record it. SpriteAnimation tests count frames, while SpriteSheetTweener tests step time with
 * Advance. The pure frame index calculation is checked by itself, without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "corlune/tweening/sprite_animation.h"
#include "tween_fixture.h"

namespace {

using corlune::tweening::SpriteAnimation;
using corlune::tweening::SpriteList;
using corlune::tweening::SpriteSheetPlugin;
using corlune::tweening::SpriteSheetTweener;
using platform::engine::SceneObject;
using platform::render::Sprite;
using platform::render::SpriteRenderer;
using platform::tween::LoopType;

class SpriteAnimationTest : public ::testing::Test, public tweening_test::TweenFixture {
 protected:
  SpriteAnimationTest() {
    for (const char* name : {"A", "B", "C", "D"}) {
      auto sprite = std::make_shared<Sprite>();
      // Keyed by address; letters holds the shared pointer too, so the address stays valid for the
      // whole test.
      names[sprite.get()] = name;
      letters.push_back(sprite);
    }
  }
  // n must lie between 0 and 4, the number of sprites made above.
  SpriteList Take(int n) const { return SpriteList(letters.begin(), letters.begin() + n); }
  std::string Shown(const SpriteRenderer& r) const {
    if (!r.sprite) return "-";
    // A sprite that did not come from letters makes at() throw, which fails the test.
    return names.at(r.sprite.get());
  }
  /// The letters shown on `count` frames (one letter per frame).
  std::string Record(const SpriteRenderer& r, int count) {
    // Reads before running the frame, so the first letter is what is shown at the moment of the
    // call, and the frame after the last letter has already run.
    std::string seen;
    for (int i = 0; i < count; ++i) {
      seen += Shown(r);
      engine.Frame();
    }
    return seen;
  }
  SpriteAnimation& MakeAnimation(int sprites, int framesDelay, bool loop, LoopType type) {
    SceneObject* obj = SceneObject::Create("anim");
    // Kept inactive while the settings go in, so that the animation starts with all of them when
    // the object is activated below. The renderer field is replaced on each call and points to the
    // latest object.
    obj->SetActive(false);
    renderer = obj->AddComponent<SpriteRenderer>();
    auto* anim = obj->AddComponent<SpriteAnimation>();
    anim->SetSprites(Take(sprites));
    anim->SetFramesDelay(framesDelay);
    anim->SetIsLoop(loop);
    anim->SetLoopType(type);
    obj->SetActive(true);
    return *anim;
  }

  SpriteList letters;
  std::map<const Sprite*, std::string> names;
  SpriteRenderer* renderer = nullptr;
};

TEST_F(SpriteAnimationTest, FrameSequences) {
  struct Case {
    int sprites;
    int framesDelay;
    bool loop;
    LoopType type;
    std::string expected;
  };
  // With yoyo the way back repeats the last sprite and leaves out the first: three sprites at
  // delay 2 give AABBCC, then CCBB, and the next pass begins with AA. Without looping it therefore
  // rests on B. Two sprites at delay 1 repeat ABB.
  const std::vector<Case> cases = {
      {3, 2, true, LoopType::Restart, "AABBCCAABB"},
      {3, 2, true, LoopType::Yoyo, "AABBCCCCBBAABB"},
      {3, 2, false, LoopType::Restart, "AABBCCCCCC"},
      {3, 2, false, LoopType::Yoyo, "AABBCCCCBBBBBB"},
      {1, 1, true, LoopType::Yoyo, "AAAA"},
      {2, 1, true, LoopType::Yoyo, "ABBABB"},
  };
  for (const Case& c : cases) {
    MakeAnimation(c.sprites, c.framesDelay, c.loop, c.type);
    EXPECT_EQ(Record(*renderer, static_cast<int>(c.expected.size())), c.expected)
        << c.sprites << " sprites, delay " << c.framesDelay << ", loop " << c.loop << ", " << platform::tween::Name(c.type);
  }
}

// Passes that never wait (no frames to hold, no sprites) still give each frame back.
TEST_F(SpriteAnimationTest, PassesWithoutWaitsYieldEveryFrame) {
  for (const int sprites : {0, 3}) {
    SpriteAnimation& anim = MakeAnimation(sprites, 0, true, LoopType::Restart);
    engine.RunFrames(3);  // returns: the loop did not hang the frame
    // With no delay a whole pass fits in one frame, so the last sprite is the one left showing.
    EXPECT_EQ(Shown(*renderer), sprites == 0 ? "-" : "C");
    // The loop has no end of its own, so it is stopped before the next case starts another in the
    // same engine.
    anim.Stop();
    engine.RunFrames(2);
  }
}

TEST_F(SpriteAnimationTest, DisablingStopsAndEnablingRestartsFromTheFirstSprite) {
  SpriteAnimation& anim = MakeAnimation(3, 2, true, LoopType::Restart);
  EXPECT_EQ(Record(*renderer, 3), "AAB");
  anim.gameObject().SetActive(false);
  engine.RunFrames(4);
  // A loop still alive would have moved on four places in AABBCCAA, from the second B to the
  // second A.
  EXPECT_EQ(Shown(*renderer), "B");
  anim.gameObject().SetActive(true);
  EXPECT_EQ(Record(*renderer, 6), "AABBCC");
}

// A second start while the first has not reached its next check: only the new one runs.
TEST_F(SpriteAnimationTest, RestartingRunsOneLoopAtATime) {
  SpriteAnimation& anim = MakeAnimation(3, 2, true, LoopType::Restart);
  EXPECT_EQ(Record(*renderer, 3), "AAB");
  anim.SetEnabled(false);
  anim.SetEnabled(true);
  // Eight letters cover a full pass of six frames and the start of the next, so a leftover first
  // loop would show as a letter out of place.
  EXPECT_EQ(Record(*renderer, 8), "AABBCCAA");
}

TEST_F(SpriteAnimationTest, UnsupportedLoopTypeWarnsOnceAndEnds) {
  // Capturing begins before the animation is activated, so a warning given right at the start is
  // counted too.
  platform::core::LogCapture capture;
  MakeAnimation(3, 1, true, LoopType::Incremental);
  engine.RunFrames(3);
  int warnings = 0;
  for (const auto& entry : capture.Entries()) {
    if (entry.message == "Don't support Incremental") ++warnings;
  }
  EXPECT_EQ(warnings, 1);
}

TEST_F(SpriteAnimationTest, DestroyingTheObjectMidPassIsSafe) {
  SpriteAnimation& anim = MakeAnimation(3, 3, true, LoopType::Restart);
  engine.RunFrames(2);
  // A has been held for two of its three frames here. Nothing is expected afterwards; the frames
  // just have to run without a crash.
  platform::engine::Destroy(&anim.gameObject());
  engine.RunFrames(5);
}

TEST(SpriteSheetPluginTest, FrameIndexIsEvenInTimeAndSafeAtTheEdges) {
  struct Case {
    int count;
    float elapsed;
    float duration;
    int expected;
  };
  // The index is the elapsed share times the count, rounded down and kept within the list: 0.24 *
  // 4 = 0.96 gives 0, 0.25 * 4 gives 1. The end, a zero duration and NAN give the last frame, a
  // negative time the first, and an empty list -1.
  const std::vector<Case> cases = {
      {4, 0.0f, 1.0f, 0},  {4, 0.24f, 1.0f, 0}, {4, 0.25f, 1.0f, 1}, {4, 0.5f, 1.0f, 2},
      {4, 0.74f, 1.0f, 2}, {4, 0.75f, 1.0f, 3}, {4, 1.0f, 1.0f, 3},  {4, -0.1f, 1.0f, 0},
      {4, 0.0f, 0.0f, 3},  {4, NAN, 1.0f, 3},   {0, 0.5f, 1.0f, -1}, {1, 0.9f, 1.0f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpriteSheetPlugin::FrameIndex(c.count, c.elapsed, c.duration), c.expected)
        << c.count << " frames at " << c.elapsed << " of " << c.duration;
  }
}

TEST_F(SpriteAnimationTest, SheetTweenStepsEvenlyWhateverTheCurve) {
  SceneObject* obj = SceneObject::Create("sheet");
  obj->SetActive(false);
  auto* sheet = obj->AddComponent<SpriteSheetTweener>();
  // Added after the tweener: Animate finds it on its retry.
  auto* r = obj->AddComponent<SpriteRenderer>();
  sheet->SetIsOnEnable(false);
  sheet->SetStartValue(Take(4));
  sheet->SetDuration(1.0f);
  sheet->SetIsLoop(false);
  sheet->SetLoopsCount(1);
  obj->SetActive(true);
  sheet->Animate();
  std::string seen;
  for (int i = 0; i < 20; ++i) {
    Advance(0.05);
    seen += Shown(*r);
  }
  // The first reading is at 0.05 s. A covers 0.05 to 0.20 (4 readings), B 0.25 to 0.45 (5), C 0.50
  // to 0.70 (5) and D 0.75 to 1.00 (6).
  EXPECT_EQ(seen, "AAAABBBBBCCCCCDDDDDD");
}

TEST_F(SpriteAnimationTest, SheetTweenEdgeCases) {
  SceneObject* obj = SceneObject::Create("sheet");
  auto* sheet = obj->AddComponent<SpriteSheetTweener>();
  sheet->SetIsOnEnable(false);
  // Animate needs a renderer to show sprites on and throws without one, whereas ResetValues
  // accepts its absence.
  EXPECT_THROW(sheet->Animate(), std::runtime_error);
  sheet->ResetValues();  // no display: nothing to do
  auto* r = obj->AddComponent<SpriteRenderer>();
  // No sprites, and no length: shows nothing and runs without faults.
  sheet->SetDuration(0);
  sheet->Animate();
  Advance(0.2);
  EXPECT_EQ(Shown(*r), "-");
  sheet->SetStartValue(Take(3));
  sheet->SetIsLoop(false);
  sheet->SetLoopsCount(1);
  sheet->Animate();
  Advance(0.1);
  // The duration is still 0, so the sheet goes straight to its last sprite, as the frame index
  // does for a zero duration.
  EXPECT_EQ(Shown(*r), "C");
}

}  // namespace
