// The clean area: rewards by wiped share, the interpolated wipe per ball, the picture kept whole
// for other areas and after the area is gone, and the guards against a zero step or an empty picture.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/obstacles/clean_area/clean_area_obstacle.h"
#include "../obstacle_fixture.h"
#include "platform/render/renderer.h"

namespace obstacles_test {
namespace {

using game::obstacles::CleanAreaObstacle;
using platform::render::Texture;
using Color32 = platform::math::Color32;

/// A clean area whose contact handler the test calls directly.
class TestCleanArea : public CleanAreaObstacle {
  TR_COMPONENT(TestCleanArea, game::obstacles::CleanAreaObstacle)

 public:
  using CleanAreaObstacle::Collision;
  void Hit(FakeBall* ball) {
    Collision(CollisionWrapper(Score().Value(), ball->GetComponent<physics::Rigidbody>(), nullptr, &transform(),
                               &ball->transform(), {}),
              CollisionType::TriggerEnter);
  }
};

class CleanAreaTest : public ObstacleTest {
 protected:
  /// A picture of width x height texels, opaque unless told otherwise.
  static std::shared_ptr<Texture> Picture(int width, int height, std::uint8_t alpha = 255) {
    return std::make_shared<Texture>(width, height, Color32(200, 100, 50, alpha));
  }

  /// An area at the origin on a 1 x 1 box, wiped with a 2 x 2 opaque brush.
  TestCleanArea* MakeArea(std::shared_ptr<Texture> picture, float percents, int score = 7) {
    auto* object = engine::SceneObject::Create("CleanArea");
    object->AddComponent<platform::render::MeshFilter>()->size = math::Vector3(1, 1, 0.01f);
    auto* renderer = object->AddComponent<platform::render::MeshRenderer>();
    auto* area = object->AddComponent<TestCleanArea>();
    area->texture = std::move(picture);
    area->brushTexture = Picture(2, 2);
    area->meshRenderer = renderer;
    area->scorePercents = percents;
    area->score = score;
    area->Score().SetValue(score);
    area->collisionType = CollisionType::TriggerEnter;
    area->Init(game::obstacles::InitializedWrapper());
    rewards_.push_back(0);
    const std::size_t slot = rewards_.size() - 1;
    subscriptions_.push_back(area->CollisionStream().Subscribe([this, slot](const CollisionWrapper&) { ++rewards_[slot]; }));
    Frames(1);
    return area;
  }

  /// A ball at picture texel (px, py) of an area of the given picture size.
  FakeBall* BallAt(float px, float py, int width, int height) {
    return MakeBall(math::Vector3(px / width, py / height, 0), kBallLayer, 0.01f);
  }
  void MoveTo(FakeBall* ball, float px, float py, int width, int height) {
    ball->transform().SetPosition(math::Vector3(px / width, py / height, 0));
  }

  /// Touches the area and lets its wipe sequence finish.
  void Touch(TestCleanArea* area, FakeBall* ball) {
    area->Hit(ball);
    Frames(6);
  }

  static std::vector<int> WipedColumns(const Texture& picture, int row) {
    std::vector<int> out;
    for (int x = 0; x < picture.width(); ++x)
      if (picture.GetPixel32(x, row).a == 0) out.push_back(x);
    return out;
  }

  static const Texture& Shown(TestCleanArea* area) { return *area->AlphaUtil()->Texture(); }

  int Rewards(std::size_t area) const { return rewards_[area]; }

  void TearDown() override {
    for (auto& s : subscriptions_) s.Dispose();
    ObstacleTest::TearDown();
  }

 private:
  std::vector<int> rewards_;
  std::vector<rx::Disposable> subscriptions_;
};

TEST_F(CleanAreaTest, RewardsFollowTheWipedShareInQuarterSteps) {
  // A 10 x 2 picture: each 2 x 2 patch is a fifth of it. Separate balls wipe one patch each.
  auto* area = MakeArea(Picture(10, 2), 0.25f, 7);
  struct Step {
    float x;
    float progress;
    int rewardsSoFar;
  };
  const Step steps[] = {{1, 0.2f, 0}, {3, 0.4f, 1}, {5, 0.6f, 2}, {7, 0.8f, 3}, {9, 1.0f, 4}};
  std::vector<FakeBall*> balls;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.x);
    FakeBall* ball = BallAt(step.x, 1, 10, 2);
    balls.push_back(ball);
    Touch(area, ball);
    EXPECT_NEAR(area->AlphaUtil()->Progress(), step.progress, 1e-5);
    EXPECT_EQ(Rewards(0), step.rewardsSoFar);
    EXPECT_EQ(area->CurrentCountRewards(), step.rewardsSoFar);
  }
  // Each reward paid the area's score to the ball that made it due.
  EXPECT_EQ(balls[1]->added, std::vector<int>({7}));
  EXPECT_EQ(balls[2]->added, std::vector<int>({7}));
  EXPECT_TRUE(balls[0]->added.empty());
  // Touching a wiped picture again pays nothing more.
  Touch(area, balls[4]);
  EXPECT_EQ(Rewards(0), 4);
}

TEST_F(CleanAreaTest, FirstContactWipesAroundTheBallLaterOnesInterpolate) {
  auto* area = MakeArea(Picture(20, 2), 0.25f);
  FakeBall* ball = BallAt(1, 1, 20, 2);
  Touch(area, ball);
  EXPECT_EQ(WipedColumns(Shown(area), 0), std::vector<int>({0, 1}));
  // From texel 1 to 9: the new point, then the midpoint (5); nothing in between.
  MoveTo(ball, 9, 1, 20, 2);
  Touch(area, ball);
  EXPECT_EQ(WipedColumns(Shown(area), 0), std::vector<int>({0, 1, 4, 5, 8, 9}));
  EXPECT_EQ(WipedColumns(Shown(area), 1), std::vector<int>({0, 1, 4, 5, 8, 9}));
}

TEST_F(CleanAreaTest, TwoBallsKeepSeparateLastPoints) {
  auto* area = MakeArea(Picture(20, 2), 0.25f);
  FakeBall* a = BallAt(1, 1, 20, 2);
  FakeBall* b = BallAt(17, 1, 20, 2);
  Touch(area, a);
  Touch(area, b);
  EXPECT_EQ(WipedColumns(Shown(area), 0), std::vector<int>({0, 1, 16, 17}));
  // Ball a goes on from its own last point (1), not from b's (17): the midpoint is 5, not 13.
  MoveTo(a, 9, 1, 20, 2);
  Touch(area, a);
  EXPECT_EQ(WipedColumns(Shown(area), 0), std::vector<int>({0, 1, 4, 5, 8, 9, 16, 17}));
}

TEST_F(CleanAreaTest, SharedPictureStaysWholeAndEachAreaKeepsItsOwnWipes) {
  auto shared = Picture(10, 2);
  auto* first = MakeArea(shared, 0.25f);
  auto* second = MakeArea(shared, 0.25f);
  FakeBall* ball = BallAt(1, 1, 10, 2);
  Touch(first, ball);
  FakeBall* other = BallAt(9, 1, 10, 2);
  Touch(second, other);
  EXPECT_EQ(WipedColumns(Shown(first), 0), std::vector<int>({0, 1}));
  EXPECT_EQ(WipedColumns(Shown(second), 0), std::vector<int>({8, 9}));
  EXPECT_TRUE(WipedColumns(*shared, 0).empty());
  // Each renderer shows its own area's picture.
  EXPECT_EQ(first->meshRenderer.get()->material().mainTexture, first->AlphaUtil()->Texture());

  // Leaving: the first area goes; the second keeps its wipes, the asset stays whole.
  std::shared_ptr<Texture> firstShown = first->AlphaUtil()->Texture();
  engine::Destroy(&first->gameObject());
  Frames(2);
  EXPECT_TRUE(WipedColumns(*firstShown, 0).empty());
  EXPECT_EQ(WipedColumns(Shown(second), 0), std::vector<int>({8, 9}));
  EXPECT_TRUE(WipedColumns(*shared, 1).empty());
}

TEST_F(CleanAreaTest, ZeroStepOrEmptyPicturePaysNothing) {
  struct Case {
    const char* name;
    std::uint8_t alpha;
    float percents;
    float progress;
  };
  const Case cases[] = {
      {"zero step", 255, 0.0f, 1.0f},
      {"negative step", 255, -0.5f, 1.0f},
      {"transparent picture", 0, 0.25f, 0.0f},
      {"transparent picture, zero step", 0, 0.0f, 0.0f},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    auto* area = MakeArea(Picture(2, 2, c.alpha), c.percents);
    FakeBall* ball = BallAt(1, 1, 2, 2);
    Touch(area, ball);
    EXPECT_FLOAT_EQ(area->AlphaUtil()->Progress(), c.progress);
    EXPECT_EQ(Rewards(i), 0);
    EXPECT_TRUE(ball->added.empty());
    engine::Destroy(&area->gameObject());
    engine::Destroy(&ball->gameObject());
    Frames(1);
  }
}

TEST_F(CleanAreaTest, RewardsDueTable) {
  struct Case {
    float progress;
    float percents;
    int paid;
    int due;
  };
  const Case cases[] = {
      {0.6f, 0.25f, 0, 2}, {1.0f, 0.25f, 2, 2}, {1.0f, 0.25f, 4, 0}, {0.3f, 0.1f, 0, 3},
      {1.0f, 0.0f, 0, 0},  {0.0f, 0.0f, 0, 0},  {0.5f, 0.25f, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.progress << " / " << c.percents << " paid " << c.paid);
    EXPECT_EQ(CleanAreaObstacle::RewardsDue(c.progress, c.percents, c.paid), c.due);
  }
}

TEST_F(CleanAreaTest, PatchCornerIsWipedOnceAndNothingAfterDispose) {
  auto picture = Picture(4, 4);
  game::obstacles::TextureAlphaUtil util(picture, Picture(2, 2));
  math::Vector2Int start, end;
  ASSERT_TRUE(util.CanPaint(math::Vector2(1, 1), start, end));
  EXPECT_EQ(start.x, 0);
  EXPECT_EQ(end.x, 2);
  util.Paint(start, end);
  EXPECT_EQ(util.CountPainted, 4);
  EXPECT_FALSE(util.CanPaint(math::Vector2(1.2f, 1.3f), start, end));
  // Beyond the edge: clamped to the picture.
  ASSERT_TRUE(util.CanPaint(math::Vector2(9, 9), start, end));
  EXPECT_EQ(start.x, 4);
  EXPECT_EQ(end.x, 4);
  util.Dispose();
  EXPECT_FALSE(util.CanPaint(math::Vector2(3, 3), start, end));
  EXPECT_EQ(picture->GetPixel32(0, 0).a, 255);
}

}  // namespace
}  // namespace obstacles_test
