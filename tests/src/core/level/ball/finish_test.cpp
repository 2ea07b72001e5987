// The finish: its silent set-up, the score reports, completion at exactly 0 and the first step
// of the win sequence.

#include <string>
#include <vector>

#include "ball_fixture.h"
#include "core/observers/observers.h"
#include "platform/tasks/task.h"
#include "platform/tween/values.h"

namespace ball_test {
namespace {

using game::level::ScoreData;
using game::obstacles::CollisionWrapper;
using game::obstacles::CompleteWrapper;
using game::obstacles::Damage;
using game::obstacles::ScoreWrapper;

// Extends the ball fixture with a finish that has its own box collider and layer but no contact
// yet. Most tests here call Collision() directly, so a hit needs neither a moving ball nor a
// physics step.
class FinishTest : public BallTest {
 protected:
  // The start score is set before Init() runs, as a score stored with the scene would be. Tests
  // that call Init() afterwards can thus tell the start value from the level's value. The scene
  // object owns the component, so the returned pointer is valid only while that object lives.
  LockObstacle* MakeLock(int startScore = 100) {
    engine::SceneObject* object = engine::SceneObject::Create("Finish");
    object->SetLayer(kLockLayer);
    object->AddComponent<physics::BoxCollider>()->SetSize({2, 2, 2});
    auto* finish = object->AddComponent<LockObstacle>();
    finish->Score().SetValue(startScore);
    return finish;
  }
};

// Subscribing to Score() delivers the current value at once, hence the 100 in `heard`. Init(250)
// changes what Value() returns without notifying, and Animate() then sends the 250. Only the last
// report is compared, because the report stream also delivers one on subscription.
TEST_F(FinishTest, InitStoresTheScoreSilentlyAndAnimateAnnouncesIt) {
  LockObstacle* finish = MakeLock();
  std::vector<int> heard;
  std::vector<ScoreWrapper> reports;
  auto a = finish->Score().Subscribe([&](const int& v) { heard.push_back(v); });
  auto b = finish->ScoreWrapperStream().Subscribe([&](const ScoreWrapper& w) { reports.push_back(w); });
  finish->Init(250);
  EXPECT_EQ(heard, std::vector<int>({100}));
  EXPECT_EQ(finish->Score().Value(), 250);
  finish->Animate();
  EXPECT_EQ(heard, std::vector<int>({100, 250}));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), ScoreWrapper(250, 250));
  a.Dispose();
  b.Dispose();
}

// A level score of 0 leaves the start score of 100 in place. A hit of 100 still brings it down to
// 0, but CompleteStream() stays silent, unlike after an Init() with a positive score.
TEST_F(FinishTest, InitWithZeroKeepsTheStartScoreAndNeverCompletes) {
  LockObstacle* finish = MakeLock(100);
  int completions = 0;
  auto c = finish->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
  finish->Init(0);
  EXPECT_EQ(finish->Score().Value(), 100);
  finish->Collision(Damage(100, nullptr, nullptr));
  EXPECT_EQ(finish->Score().Value(), 0);
  EXPECT_EQ(completions, 0);
  c.Dispose();
}

struct HitCase {
  const char* name;
  // Passed to Init(), so it replaces the default start score of 100 from MakeLock().
  int remaining;
  // Applied in this order to the same finish.
  std::vector<int> damages;
  int expectedScore;
  int expectedCompletions;
};

// Damage beyond the rest is cut off: 30 minus 50 gives 0, not -20, and subscribers must not see a
// negative value on the way either. In the {50, 20} case the second hit finds the finish already
// empty and must not complete it again.
TEST_F(FinishTest, HitsLowerTheScoreToZeroAndCompleteOnce) {
  const HitCase cases[] = {
      {"partial", 100, {30}, 70, 0},
      {"exactly the rest", 30, {30}, 0, 1},
      {"overshoot", 30, {50}, 0, 1},
      {"a hit after completion", 30, {50, 20}, 0, 1},
      {"a zero hit", 30, {0}, 30, 0},
      {"two hits to zero", 30, {10, 20}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LockObstacle* finish = MakeLock();
    finish->Init(c.remaining);
    int completions = 0;
    std::vector<int> heard;
    auto done = finish->CompleteStream().Subscribe([&](const CompleteWrapper&) { ++completions; });
    auto values = finish->Score().Subscribe([&](const int& v) { heard.push_back(v); });
    // Neither a body nor a collision is needed for damage to count.
    for (int damage : c.damages) finish->Collision(Damage(damage, nullptr, nullptr));
    EXPECT_EQ(finish->Score().Value(), c.expectedScore);
    EXPECT_EQ(completions, c.expectedCompletions);
    EXPECT_EQ(finish->IsComplete(), c.expectedScore == 0);
    for (int v : heard) EXPECT_GE(v, 0);
    done.Dispose();
    values.Dispose();
  }
}

// Follows both report streams through one life of a finish: subscription, set-up, a hit of 10 and
// an overshooting hit of 50.
TEST_F(FinishTest, ScoreReportsSeeTheLastValueTwiceWhenTheFinishEmpties) {
  LockObstacle* finish = MakeLock();
  std::vector<ScoreData> data;
  std::vector<ScoreWrapper> reports;
  bool dataEnded = false;
  // The score displays subscribe when they start, before the level sets the finish up.
  auto a = finish->ScoreDataStream().Subscribe([&](const ScoreData& d) { data.push_back(d); }, [&] { dataEnded = true; });
  auto b = finish->ScoreWrapperStream().Subscribe([&](const ScoreWrapper& w) { reports.push_back(w); });
  finish->Init(30);
  finish->Animate();
  finish->Collision(Damage(10, nullptr, nullptr));
  finish->Collision(Damage(50, nullptr, nullptr));
  // Each pair holds the value before and after: {0, 100} on subscription, {30, 30} for the set-up,
  // 30 to 20, then 20 to 0. The closing {0, 0} is the repeat made on emptying, after which the
  // stream ends.
  EXPECT_EQ(data, std::vector<ScoreData>({{0, 100}, {30, 30}, {30, 20}, {20, 0}, {0, 0}}));
  EXPECT_TRUE(dataEnded);
  // The first number is the score, the second the level's full score, still 0 when subscribing
  // before Init(). The last report comes twice here too.
  EXPECT_EQ(reports, std::vector<ScoreWrapper>({{100, 0}, {30, 30}, {20, 30}, {0, 30}, {0, 30}}));
  a.Dispose();
  b.Dispose();
}

// The damage counts whether or not the body belongs to a ball: 50 - 5 - 5 = 40.
TEST_F(FinishTest, DamageFromABodyReachesTheFinishWithItsBall) {
  LockObstacle* finish = MakeLock();
  finish->Init(50);
  PlayerBehaviour* ball = MakeBall("Ball", {10, 0, 0});
  engine::SceneObject* stranger = engine::SceneObject::Create("Stranger");
  auto* strangerBody = stranger->AddComponent<physics::Rigidbody>();
  finish->Collision(Damage(5, ball->Rigidbody(), nullptr));
  finish->Collision(Damage(5, strangerBody, nullptr));
  EXPECT_EQ(finish->Score().Value(), 40);
}

TEST_F(FinishTest, ContactsAreReportedOnlyWhileTheFinishHasScore) {
  LockObstacle* finish = MakeFinish("Finish", {0, 0, 0}, 100);
  std::vector<CollisionWrapper> contacts;
  auto s = finish->CollisionStream().Subscribe([&](const CollisionWrapper& w) { contacts.push_back(w); });
  PlayerBehaviour* ball = MakeBall("Ball", {0, 0, -3});
  ball->InitPlayerScores(40);
  // At 10 units a second the ball could cover 5 units in the half second, enough to reach the
  // finish from 3 units away.
  ball->Rigidbody()->SetVelocity({0, 0, 10});
  Seconds(0.5f);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].Rigidbody(), ball->Rigidbody());
  EXPECT_EQ(contacts[0].This(), &finish->transform());
  EXPECT_FALSE(contacts[0].Argument().has_value());
  EXPECT_NE(contacts[0].Collision(), nullptr);
  EXPECT_FALSE(contacts[0].CollisionPoints().empty());

  // The ball's 40 and this 60 add up to the finish's 100, so the finish is empty before the second
  // ball sets off on the same path.
  finish->Collision(Damage(60, nullptr, nullptr));
  ASSERT_TRUE(finish->IsComplete());
  PlayerBehaviour* late = MakeBall("Late", {0, 0, -3});
  late->Rigidbody()->SetVelocity({0, 0, 10});
  Seconds(0.5f);
  EXPECT_EQ(contacts.size(), 1u);
  s.Dispose();
}

// --- the win sequence's first step ----------------------------------------------------------

struct ShakeCase {
  const char* name;
  bool hasShake;
  // Seconds of pause between the end of the display's count and the shake.
  float delay;
};

// The step has two waits in a row, the display's 0.3 s tween and then the delay. It ends when the
// shake starts, not when it is over, so ShakeTimeLeft() is still positive right after completion.
TEST_F(FinishTest, TheWinStepWaitsForTheDisplayAndThePauseThenShakesTheCamera) {
  const ShakeCase cases[] = {{"with shake", true, 0.5f}, {"without shake", false, 0.5f}, {"no pause", true, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const math::Vector3 origin{0, 10, -10};
    render::Camera* camera = MakeCamera(origin);
    LockObstacle* finish = MakeLock();
    finish->hasShake = c.hasShake;
    finish->delayAnimation = c.delay;
    auto* display = finish->gameObject().AddComponent<game::observers::TextScoreDataObserver>();
    // The tween's lambdas refer to this local, so it has to outlive the 0.3 s count, which ends
    // within the same pass of the loop.
    float counted = 0;
    display->SetTweener(platform::tween::To([&] { return counted; }, [&](float v) { counted = v; }, 1.0f, 0.3f));

    auto step = finish->WaitAnimation();
    Seconds(0.25f);
    EXPECT_FALSE(step.IsCompleted());  // the display still counts
    // With a delay of 0.5 this reaches 0.85 s, just past the 0.3 + 0.5 = 0.8 s the step needs.
    // Without a pause it is 0.35 s against 0.3 s.
    Seconds(0.1f + c.delay);
    ASSERT_TRUE(step.IsCompleted());
    EXPECT_EQ(finish->ShakeTimeLeft() > 0, c.hasShake);
    Frames(2);
    const bool moved = (camera->transform().localPosition() - origin).sqrMagnitude() > 0;
    EXPECT_EQ(moved, c.hasShake);
    Seconds(0.6f);
    // The shake must put the camera back exactly where it was, with no drift left over.
    EXPECT_EQ(camera->transform().localPosition(), origin);
    EXPECT_EQ(finish->ShakeTimeLeft(), 0.0f);
    // Each case makes its own camera and finish, so the old ones have to go first. The extra frame
    // lets the destruction take effect.
    engine::Destroy(&camera->gameObject());
    engine::Destroy(&finish->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace ball_test
