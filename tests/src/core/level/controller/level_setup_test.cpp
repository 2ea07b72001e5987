// The level controller's set-up: what a scene must hold, the finish's score, the tagged score
// targets, the ball selection, the score streams and the self-start of a lone level scene.

#include <string>
#include <vector>

#include "controller_fixture.h"
#include "core/level/flippers/touch_behaviour.h"

namespace controller_test {
namespace {

using game::obstacles::ScoreObstacle;
using game::obstacles::ScoreWrapper;
using platform::rx::Unit;

// ---- What a level scene cannot do without ------------------------------------------------------

struct MissingCase {
  const char* name;
  // Takes one piece out of the default layout, which otherwise holds all that set-up needs, so a
  // failure can be put down to that piece.
  std::function<void(LevelLayout&)> remove;
  // Looked for as part of both the exception's text and the log, so it need not be the whole
  // message.
  const char* message;
};

class MissingPieceTest : public ControllerTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPieceTest, SetUpFailsWithALoggedErrorNamingWhatIsMissing) {
  LevelLayout layout;
  GetParam().remove(layout);
  // Must exist before set-up runs, because the error is logged during it.
  platform::core::LogCapture log;
  Load(layout);
  Task<> init = SetUpLevel();
  // SetUpLevel gives up after 30 frames, so an unfinished task is ruled out before its result is
  // asked for.
  ASSERT_TRUE(init.IsCompleted());
  EXPECT_TRUE(init.IsFaulted());
  try {
    // On a faulted task this rethrows the stored exception, which is how the test gets at its
    // message.
    init.Result();
    ADD_FAILURE() << "set-up succeeded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  EXPECT_TRUE(log.Contains(GetParam().message));
  // The scene's name, as the fixture passes it when loading, so the log tells which level is
  // incomplete.
  EXPECT_TRUE(log.Contains("'Level'"));
  // A failed set-up must not be announced as ready to those who wait on this flag.
  EXPECT_FALSE(level()->IsInit().Value());
}

// The last two rows differ: one has no fitter at all, the other keeps the fitter but leaves out
// the camera component beside it, and each has its own message.
INSTANTIATE_TEST_SUITE_P(
    Scenes, MissingPieceTest,
    ::testing::Values(MissingCase{"NoBall", [](LevelLayout& s) { s.balls.clear(); }, "no ball (PlayerBehaviour)"},
                      MissingCase{"NoFinish", [](LevelLayout& s) { s.finish = false; }, "no finish (BaseFinishObstacle)"},
                      MissingCase{"NoRoom", [](LevelLayout& s) { s.rooms.clear(); }, "no room (RoomBehaviour)"},
                      MissingCase{"NoCameraFitter", [](LevelLayout& s) { s.cameraFitter = false; },
                                  "no camera fitter (CameraFitter)"},
                      MissingCase{"FitterWithoutCamera", [](LevelLayout& s) { s.cameraComponent = false; },
                                  "no camera on the camera fitter's object"}),
    [](const ::testing::TestParamInfo<MissingCase>& p) { return std::string(p.param.name); });

TEST_F(ControllerTest, SeveralMissingPiecesAreNamedTogether) {
  LevelLayout layout;
  layout.balls.clear();
  layout.finish = false;
  platform::core::LogCapture log;
  Load(layout);
  Task<> init = SetUpLevel();
  ASSERT_TRUE(init.IsFaulted());
  // All the gaps are gathered before set-up fails, and they are joined with a comma, the ball
  // ahead of the finish.
  EXPECT_TRUE(log.Contains("no ball (PlayerBehaviour), no finish (BaseFinishObstacle)"));
}

// ---- The finish's score ------------------------------------------------------------------------

TEST_F(ControllerTest, ALevelRecordWithoutScoreUsesTheScenesLockScore) {
  LevelLayout layout;
  layout.lockScore = 70;
  Load(layout);
  // A score of 0 in the record stands for no score, so the scene's 70 must survive; taken
  // literally, the finish would start at zero.
  Task<> init = SetUpLevel(game::meta::Level("Level", 0, std::nullopt));
  ASSERT_TRUE(init.IsCompletedSuccessfully());
  EXPECT_EQ(level()->FinishMaxScore(), 70);
  EXPECT_EQ(Finish()->Score().Value(), 70);
  // The lock score seen through the level agrees with the finish's own score.
  EXPECT_EQ(level()->LockScore().Value(), 70);
}

TEST_F(ControllerTest, TheLevelRecordsScoreSetsTheFinish) {
  LevelLayout layout;
  layout.lockScore = 70;
  Load(layout);
  // A record with a score wins over the scene: 240 replaces 70 for both the maximum and the
  // current value.
  Task<> init = SetUpLevel(game::meta::Level("Level", 240, std::nullopt));
  ASSERT_TRUE(init.IsCompletedSuccessfully());
  EXPECT_EQ(level()->FinishMaxScore(), 240);
  EXPECT_EQ(Finish()->Score().Value(), 240);
}

// ---- Tagged score targets ----------------------------------------------------------------------

TEST_F(ControllerTest, TheLastCoreButtonInTheFinishRoomIsTheCoreButtonAndEveryTaggedTargetTakesItsScore) {
  // Set before the level is loaded and set up, since set-up hands these scores to the tagged
  // targets. The values 7 and 3 differ from the 1 and 5 in the layout, so it is clear which
  // targets were changed.
  config().core_button_score = 7;
  config().core_extra_triggers_score = 3;
  LevelLayout layout;
  layout.rooms = {{"Room0", {0, 0, 0}}, {"Room1", {0, 12, 0}}};
  layout.finishPosition = {0, 14, 0};  // the finish room is Room1
  layout.targets = {{"CoreA", {-2, 12, 0}, "CoreButton", 1},
                  {"CoreB", {2, 12, 0}, "CoreButton", 1},
                  {"CoreOutside", {2, 0, 0}, "CoreButton", 1},
                  {"Extra", {-2, 0, 0}, "ExtraTrigger", 1},
                  {"Plain", {3, 3, 0}, "Untagged", 5}};
  Ready(layout);
  EXPECT_EQ(level()->FinishRoom(), Room("Room1"));
  ASSERT_NE(level()->CoreButton(), nullptr);
  // CoreA and CoreB are both in Room1 and the later one wins. CoreOutside comes later still, but
  // it is in Room0 and so is not considered.
  EXPECT_EQ(level()->CoreButton(), Named<ScoreObstacle>("CoreB"));
  EXPECT_EQ(Named<ScoreObstacle>("CoreA")->Score().Value(), 7);
  EXPECT_EQ(Named<ScoreObstacle>("CoreB")->Score().Value(), 7);
  // The room matters only for choosing the core button; the configured score goes to each target
  // with the tag, wherever it is.
  EXPECT_EQ(Named<ScoreObstacle>("CoreOutside")->Score().Value(), 7);
  EXPECT_EQ(Named<ScoreObstacle>("Extra")->Score().Value(), 3);
  // An untagged target keeps the score from the scene.
  EXPECT_EQ(Named<ScoreObstacle>("Plain")->Score().Value(), 5);
  // The list holds the five targets of the layout, tagged or not; the finish is not counted among
  // them.
  EXPECT_EQ(level()->ScoreObstacles().size(), 5u);
}

TEST_F(ControllerTest, WithoutAFinishRoomNoTargetIsTheCoreButton) {
  config().core_button_score = 4;
  LevelLayout layout;
  layout.finishPosition = {40, 40, 0};  // outside every room
  layout.targets = {{"Core", {1, 1, 0}, "CoreButton", 1}};
  Ready(layout);
  EXPECT_EQ(level()->FinishRoom(), nullptr);
  EXPECT_EQ(level()->CoreButton(), nullptr);
  // The tag still brings its score when no core button can be chosen: 4 replaces the layout's 1.
  EXPECT_EQ(Named<ScoreObstacle>("Core")->Score().Value(), 4);
}

// ---- Ball selection ----------------------------------------------------------------------------

struct BallState {
  // Set on the ball only after all the balls have joined the level.
  int score;
  bool visible;
};
struct SelectionCase {
  const char* name;
  std::vector<BallState> balls;  ///< the first is the scene's real ball, the others clones with their own scores
  // Index into the list of balls, where 0 is the scene's real ball.
  int expected;
};

class SelectionTest : public ControllerTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, TheEarliestVisibleBallWithTheHighestScoreIsSelected) {
  const SelectionCase& c = GetParam();
  Ready(LevelLayout{});
  PlayerBehaviour* real = Ball();
  std::vector<PlayerBehaviour*> balls = {real};
  std::vector<PlayerBehaviour*> clones;
  // Starts at 1 because the scene's own ball already serves as the first entry.
  for (std::size_t i = 1; i < c.balls.size(); ++i) {
    PlayerBehaviour* clone = engine::Instantiate(*real);
    // Without the clone flag a copy shares the real ball's score, and setting one ball's score
    // below would overwrite the others.
    clone->SetIsClone(true);
    clones.push_back(clone);
    balls.push_back(clone);
  }
  // Visibility first; each ball joining, and then each score notifying, selects again.
  for (std::size_t i = 0; i < balls.size(); ++i)
    balls[i]->ChangeVisibility(c.balls[i].visible, balls[i], balls[i]->Constraints());
  // The level learns of the copies only through the booster, so they join its players here and not
  // when they are instantiated.
  booster().Announce(clones);
  // A fatal check: if a clone had not joined, the selection below would be made from the wrong
  // set.
  ASSERT_EQ(level()->Players().Count(), c.balls.size());
  // Scores arrive one at a time and may select other balls on the way; only the choice after the
  // last one is compared.
  for (std::size_t i = 0; i < balls.size(); ++i) balls[i]->Score().SetValue(c.balls[i].score);
  EXPECT_EQ(level()->Player(), balls[static_cast<std::size_t>(c.expected)]);
}

// In InvisibleBallsDoNotCount the 9 is skipped and 4 beats 3, so index 2 is chosen. With scores 1,
// 5, 5 the second 5 does not exceed the first, so index 1 stays. In the last row the visible ball
// with 0 must win, so the search cannot require a score above 0. When no ball is visible, the
// choice falls back to index 0.
INSTANTIATE_TEST_SUITE_P(
    Balls, SelectionTest,
    ::testing::Values(SelectionCase{"HighestWins", {{2, true}, {9, true}, {4, true}}, 1},
                      SelectionCase{"EqualScoresKeepTheEarlier", {{1, true}, {5, true}, {5, true}}, 1},
                      SelectionCase{"EqualToTheFirstKeepsTheFirst", {{6, true}, {6, true}}, 0},
                      SelectionCase{"InvisibleBallsDoNotCount", {{3, true}, {9, false}, {4, true}}, 2},
                      SelectionCase{"EveryBallInvisibleSelectsTheFirst", {{1, false}, {8, false}, {3, false}}, 0},
                      SelectionCase{"AZeroScoreStillBeatsNone", {{0, false}, {0, true}}, 1}),
    [](const ::testing::TestParamInfo<SelectionCase>& p) { return std::string(p.param.name); });

TEST_F(ControllerTest, ClonesJoinThePlayersInOrderAndTheFirstBallsScoreIsReported) {
  Ready(LevelLayout{});
  PlayerBehaviour* real = Ball();
  std::vector<int> reported;
  // Subscribed before the clones join, so the stream has to keep working while the list of players
  // grows.
  auto sub = level()->CurrentPlayerScore().Subscribe([&](int v) { reported.push_back(v); });
  PlayerBehaviour* a = engine::Instantiate(*real);
  PlayerBehaviour* b = engine::Instantiate(*real);
  booster().Announce({a, b});
  ASSERT_EQ(level()->Players().Count(), 3u);
  // The real ball keeps index 0 and the copies follow in the order they were announced.
  EXPECT_EQ(level()->Players()[1].get(), a);
  EXPECT_EQ(level()->Players()[2].get(), b);
  // Drops whatever was reported on subscribing and while the clones joined, so that only the
  // change below can fill the list.
  reported.clear();
  PlayerBehaviour::SharedScore().SetValue(12);  // copies of a real ball share its score
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), 12);
  sub.Dispose();
}

// ---- Score streams -----------------------------------------------------------------------------

TEST_F(ControllerTest, ScoreGivesZeroZeroWhileThereIsNoBall) {
  // Loaded but not set up: the scene holds a ball, yet the level has no players.
  Load(LevelLayout{});
  std::vector<game::level::ScoreData> seen;
  auto sub = level()->Score().Subscribe([&](const game::level::ScoreData& d) { seen.push_back(d); });
  // Subscribing alone must deliver exactly one value, with no frame run in between.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], game::level::ScoreData(0, 0));
  sub.Dispose();
}

TEST_F(ControllerTest, TheScoreReportStartsWithZeroAgainstTheMaximumThenFollowsTheFirstBall) {
  Ready(LevelLayout{});
  std::vector<ScoreWrapper> seen;
  // Only values are handled; the two null arguments leave out the other callbacks.
  auto observer = platform::rx::detail::MakeObserver<ScoreWrapper>([&](const ScoreWrapper& w) { seen.push_back(w); },
                                                                   nullptr, nullptr);
  auto sub = level()->Subscribe(observer);
  ASSERT_GE(seen.size(), 2u);
  // The first pair is the fixed opening report and the second is the ball's current score. They
  // look the same because the fixture resets the shared score to 0 and the default maximum is 50.
  EXPECT_EQ(seen[0], ScoreWrapper(0, 50));
  EXPECT_EQ(seen[1], ScoreWrapper(0, 50));
  Ball()->UpdateScore(15, true);
  Frames(1);  // the pair is polled once per frame
  EXPECT_EQ(seen.back(), ScoreWrapper(15, 50));
  sub.Dispose();
}

// ---- Self-start --------------------------------------------------------------------------------

TEST_F(ControllerTest, ALoneLevelSceneStartsItself) {
  LevelLayout layout;
  layout.lockScore = 35;
  // With no Core scene beside it the level has to run its own set-up; the test never calls Init,
  // so the booster and level record of SetUpLevel play no part.
  Load(layout, /*alone=*/true);
  ASSERT_TRUE(RunUntil([&] { return level()->IsInit().Value(); }, 600));
  EXPECT_EQ(platform::engine::Application::targetFrameRate(), 60);
  // The maximum comes from the scene's lock score, as it does for a record without a score.
  EXPECT_EQ(level()->FinishMaxScore(), 35);
  EXPECT_EQ(Finish()->Score().Value(), 35);
  // Play has started: the start data reached the ball and the camera zooms in.
  EXPECT_EQ(PlayerBehaviour::LevelCamera(), level()->Camera());
  // The start flag is set when the zoom has ended, so by then the view has lost the extra
  // START_CAMERA_RESIZE and is back at the cached size.
  ASSERT_TRUE(RunUntil([&] { return level()->IsLevelStart(); }, 400));
  EXPECT_NEAR(level()->Camera()->fieldOfView, level()->CachedCameraSize(), 1e-3);
}

TEST_F(ControllerTest, ALevelSceneNextToAnotherWaitsToBeSetUp) {
  Load(LevelLayout{});
  // A generous number of frames in which a self-start would have shown.
  Frames(120);
  EXPECT_FALSE(level()->IsInit().Value());
  EXPECT_EQ(level()->Players().Count(), 0u);
}

// ---- Touch and flippers ------------------------------------------------------------------------

TEST_F(ControllerTest, SetUpUsesTheTouchDispatcherOnItsObject) {
  Ready(LevelLayout{});
  // Fatal, because the pointer is dereferenced on the next line.
  ASSERT_NE(level()->LevelTouch(), nullptr);
  EXPECT_EQ(&level()->LevelTouch()->gameObject(), &level()->gameObject());
  // No flippers: the contact stream says nothing.
  int contacts = 0;
  // Tells a stream that completes at once from one that stays open in silence; the contact count
  // alone would be 0 for both.
  bool ended = false;
  auto sub = level()->FlipperConnect().Subscribe([&](game::level::FlipperBehaviour*) { ++contacts; },
                                                 [&] { ended = true; });
  EXPECT_EQ(contacts, 0);
  EXPECT_TRUE(ended);
  sub.Dispose();
}

}  // namespace
}  // namespace controller_test
