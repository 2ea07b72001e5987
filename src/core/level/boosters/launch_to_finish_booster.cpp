/*
 * Carries the selected ball to the finish room and shoots score at the finish as small copies.
 * Init binds the level, the finish, its room and a pool of balls, and starts the hint and tutorial
 * watches. Apply relies on that state, works out the number of parts and starts Launch without
 * waiting. Launch shrinks, moves and regrows the ball, then calls SendPart for each part, which
 * flies on its own in MovePart. The coroutines look their objects up again through Ref after
 * waiting, since a ball, part or finish can be destroyed meanwhile.
 */
#include "core/level/boosters/launch_to_finish_booster.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/level/ball/ball.h"
#include "core/level/controller/level_behaviour.h"
#include "core/table/room_behaviour.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/streams.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/text_mesh.h"
#include "platform/rx/time_sources.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/waits.h"
#include "platform/tasks/when.h"
#include "platform/tween/transform_tweens.h"
#include "utils/helpers/transform_extensions.h"

namespace game::level {

namespace engine = platform::engine;
namespace tasks = platform::tasks;
namespace tween = platform::tween;
using platform::math::Vector3;

namespace {

constexpr float kShrinkDuration = 0.5f;  ///< the ball shrinks into the portal
constexpr float kGrowDuration = 0.25f;   ///< and grows back out of the other one
constexpr const char* kPartLayer = "PlayerPart";

}  // namespace

LaunchToFinishBooster::LaunchToFinishBooster() = default;
LaunchToFinishBooster::~LaunchToFinishBooster() = default;

// The cast drops the fraction: 0.1 of a finish of 257 is 25.7 and gives 25.
int LaunchToFinishBooster::Reward() const { return static_cast<int>(rewardScorePercents * static_cast<float>(maxScore)); }

// There are no more parts than points, so the division in Launch gives at least 1: with
// countClones 10, 4 points make 4 parts and 103 points make 10.
int LaunchToFinishBooster::PartsCount(int reward, int ballScore) const { return std::min(countClones, reward + ballScore); }

void LaunchToFinishBooster::Init(const meta::Booster& booster) {
  BaseBooster::Init(booster);
  finish = engine::Ref<obstacles::BaseFinishObstacle>(engine::FindObjectOfType<obstacles::BaseFinishObstacle>());
  levelBehaviour = engine::Ref<LevelBehaviour>(engine::FindObjectOfType<LevelBehaviour>());
  // Read once here, so the reward and the tutorial threshold stay tied to the starting score while
  // the finish loses points.
  maxScore = finish.alive() ? finish->Score().Value() : 0;

  finishRoom = engine::Ref<RoomBehaviour>();
  const std::vector<RoomBehaviour*> rooms = engine::FindObjectsOfType<RoomBehaviour>();
  for (RoomBehaviour* room : rooms) {
    if (room->GetComponentInChildren<obstacles::BaseFinishObstacle>(true) != nullptr) {
      finishRoom = engine::Ref<RoomBehaviour>(room);
      break;
    }
  }
  if (!finishRoom.assigned() && !rooms.empty()) finishRoom = engine::Ref<RoomBehaviour>(rooms.front());

  // Parts are copied from this ball, which need not be the one selected at launch; without a ball
  // the pool is null and SendPart only logs.
  PlayerBehaviour* firstBall = engine::FindObjectOfType<PlayerBehaviour>();
  playersPool = firstBall != nullptr ? std::make_unique<utils::UniversalObjectsPool<PlayerBehaviour>>(firstBall, 0)
                                     : nullptr;

  LevelBehaviour* level = levelBehaviour.get();
  if (level == nullptr) return;
  engine::AddTo(level->IsInit().Subscribe([this](const bool&) { SetUpHint(); }), *level);

  // With a starting score of 200 and a lock share of 0.5 the tutorial unlocks at the first score
  // of 100 or more.
  const int threshold = maxScore;
  const float lockPercents = lockPercentsBoosterTutorial;
  // Compared as a product, so a finish that starts without score does not divide by zero.
  engine::AddTo(level->Score()
                    .First([threshold, lockPercents](const ScoreData& score) {
                      return static_cast<float>(score.Current) >= lockPercents * static_cast<float>(threshold);
                    })
                    .Subscribe([this](const ScoreData&) { canStartTutorial.SetValue(true); }),
                *level);
}

// Runs two hint schedules on canAnimate: one signal after the idle time, and, once the player's
// score covers the finish, a false, a delay, a true and then a repeating true. Negative delays
// count as zero.
void LaunchToFinishBooster::SetUpHint() {
  LevelBehaviour* level = levelBehaviour.get();
  if (level == nullptr) return;
  engine::AddTo(platform::rx::Timer(std::max(0.0f, timeToAnimateIdle)).Subscribe([this](std::int64_t) {
    canAnimate.OnNext(true);
  }),
                *level);

  engine::Ref<LevelBehaviour> levelRef = levelBehaviour;
  engine::Ref<obstacles::BaseFinishObstacle> finishRef = finish;
  engine::AddTo(level->CurrentPlayerScore()
                    .First([finishRef](const int& score) {
                      // Compared with the finish's current score, not maxScore, so a finish that
                      // has lost points is covered sooner; a destroyed finish does not match.
                      obstacles::BaseFinishObstacle* lock = finishRef.get();
                      return lock != nullptr && score >= lock->Score().Value();
                    })
                    .Subscribe([this, levelRef](const int&) {
                      canAnimate.OnNext(false);
                      LevelBehaviour* owner = levelRef.get();
                      if (owner == nullptr) return;
                      // The repeating hint belongs to this level and ends with it.
                      const float period = periodAnimate;
                      engine::AddTo(platform::rx::Timer(std::max(0.0f, timeAnimateAfterCollectScores))
                                        .Subscribe([this, levelRef, period](std::int64_t) {
                                          canAnimate.OnNext(true);
                                          LevelBehaviour* still = levelRef.get();
                                          // Written as a negation so that a NaN period stops here
                                          // as well as zero or a negative one: the delayed hint
                                          // then shows once without repeating.
                                          if (still == nullptr || !(period > 0)) return;
                                          engine::AddTo(platform::rx::Interval(period).Subscribe(
                                                            [this](std::int64_t) { canAnimate.OnNext(true); }),
                                                        *still);
                                        }),
                                    *owner);
                    }),
                *level);
}

float LaunchToFinishBooster::Apply() {
  LevelBehaviour* level = levelBehaviour.get();
  PlayerBehaviour* ball = level != nullptr ? level->Player() : nullptr;
  const int reward = Reward();
  const int count = PartsCount(reward, ball != nullptr ? ball->Score().Value() : 0);
  // With 10 parts and a 0.2 second gap this is 1 + 2 + 0.5 + 0.2 = 3.7 seconds. It is an estimate
  // made up front; Launch does not read it and waits on its own tasks.
  const float busy = DURATION_REWARD + delayBetweenParts * static_cast<float>(std::max(count, 0)) +
                     DURATION_PORTAL_ENTER + DELAY_BETWEEN_PORTALS;
  if (ball == nullptr) {
    platform::core::Log::Error("LaunchToFinishBooster: there is no selected ball to launch.");
    return busy;
  }
  if (count <= 0) {
    // Nothing to carry to the finish: the ball stays where it is, free, and the booster ends.
    BaseBooster::Cancel();
    return busy;
  }
  try {
    Launch(engine::Ref<PlayerBehaviour>(ball), count, reward).Forget();
  } catch (const std::exception& error) {
    platform::core::Log::Error(error.what());
  }
  return busy;
}

// Falls back step by step: the room's spawn target, the room's own position, then the zero vector
// when no finish room is bound.
Vector3 LaunchToFinishBooster::TargetPosition() const {
  const RoomBehaviour* room = finishRoom.get();
  if (room == nullptr) return Vector3::zero();
  if (const SpawnTargetBehaviour* spawn = room->GetSpawnTargetBehaviour()) return spawn->transform().position();
  return room->transform().position();
}

tasks::Task<> LaunchToFinishBooster::Launch(engine::Ref<PlayerBehaviour> ballRef, int count, int reward) {
  PlayerBehaviour* ball = ballRef.get();
  if (ball == nullptr) co_return;
  // Passed to the tween tasks and delays, so destroying the ball ends the wait with the exception
  // caught below.
  const tasks::CancellationToken token = ball->GetCancellationTokenOnDestroy();
  try {
    // Whole-number division, with the reward added by hand because RewardScore has not been called
    // yet: 25 + 78 over 10 parts gives 10. Apply has ruled out a count of zero.
    const int part = (reward + ball->Score().Value()) / count;
    // Must be read before the shrink, as the growth later returns to it.
    const Vector3 keptScale = ball->transform().localScale();
    const Vector3 target = TargetPosition();

    ball->Freeze(true);
    if (particlePortal)
      engine::Instantiate(*particlePortal, ball->transform().position(), platform::math::Quaternion::identity());

    const tween::Tween shrink = tween::DOScale(ball->transform(), Vector3::zero(), kShrinkDuration).SetLink(ball->gameObject());
    tasks::Task<> shrinking = shrink.ToTask(token);
    tasks::Task<> rewarding = ball->RewardScore(reward, 0);
    // Goes on at whichever ends first. A reward still running is left to finish by itself, so it
    // may overlap the steps below.
    tasks::Task<std::size_t> firstDone = tasks::WhenAny(shrinking, rewarding);
    co_await firstDone;
    rewarding.Forget();
    // A reward that ended first leaves the shrink running; it must not fight the growth below.
    shrink.Kill();
    if ((ball = ballRef.get()) == nullptr) co_return;

    ball->gameObject().SetActive(false);
    tasks::Task<> frame = tasks::NextFrame(token);
    co_await frame;
    if ((ball = ballRef.get()) == nullptr) co_return;

    if (LevelBehaviour* level = levelBehaviour.get()) level->MoveToRoom(finishRoom.get(), true);
    if (particlePortal) engine::Instantiate(*particlePortal, target, platform::math::Quaternion::identity());
    ball->transform().SetPosition(target);

    tasks::Task<> pause = tasks::Delay(DELAY_BETWEEN_PORTALS, token);
    co_await pause;
    if ((ball = ballRef.get()) == nullptr) co_return;

    ball->gameObject().SetActive(true);
    const tween::Tween grow = tween::DOScale(ball->transform(), keptScale, kGrowDuration).SetLink(ball->gameObject());
    tasks::Task<> growing = grow.ToTask(token);
    co_await growing;
    if ((ball = ballRef.get()) == nullptr) co_return;

    obstacles::BaseFinishObstacle* lock = finish.get();
    int remaining = std::min(ball->Score().Value(), lock != nullptr ? lock->Score().Value() : ball->Score().Value());
    for (int i = 0; i < count; ++i) {
      const int score = i == count - 1 ? remaining : part;
      SendPart(*ball, score);
      remaining -= score;
      // The gap follows the last part too, so 10 parts at 0.2 seconds take 2 seconds, the share
      // Apply counts for them.
      tasks::Task<> between = tasks::Delay(delayBetweenParts, token);
      co_await between;
      if ((ball = ballRef.get()) == nullptr) co_return;
    }

    ball->Freeze(false);
    BaseBooster::Cancel();
  } catch (const tasks::OperationCanceledError&) {
    // The ball went away mid-launch: the launch ends where it stands.
  }
}

void LaunchToFinishBooster::SendPart(PlayerBehaviour& ball, int score) {
  if (!playersPool) {
    platform::core::Log::Error("LaunchToFinishBooster: the level had no ball to copy the parts from.");
    return;
  }
  playersPool->SetTransform(ball.transform().position(), Vector3::zero());
  PlayerBehaviour* piece = playersPool->Rent();
  if (piece == nullptr) return;

  piece->gameObject().SetLayer(engine::LayerMask::NameToLayer(kPartLayer));
  // The copy is taken from the held ball; a part must move freely and meet the finish.
  piece->Freeze(false);
  // MovePart drives the piece by a linear tween, so gravity must not pull on it.
  if (platform::physics::Rigidbody* body = piece->Rigidbody()) body->SetUseGravity(false);
  if (platform::physics::Collider* collider = piece->Collider()) collider->SetEnabled(true);
  piece->SetIsClone(true);
  piece->Score().SetValue(score);
  if (auto* text = piece->GetComponentInChildren<platform::render::TextMesh>(true)) text->gameObject().SetActive(false);

  // Charged only once the piece exists: a ball at 100 that sends 10 keeps 90, and a missing pool
  // or piece costs it nothing.
  ball.UpdateScore(-score, false);
  ball.RenderScore();

  engine::Ref<PlayerBehaviour> pieceRef(piece);
  // Destroying the piece here also cancels the token MovePart waits with, which ends its flight.
  engine::AddTo(piece->FinishStream().Subscribe([pieceRef](const FinishCollision&) {
    if (PlayerBehaviour* hit = pieceRef.get()) engine::Destroy(&hit->gameObject());
  }),
                *piece);

  for (platform::render::TrailRenderer* trail : piece->TrailRenderers())
    if (trail != nullptr) trail->gameObject().SetActive(false);
  piece->transform().SetLocalScale(partSize);

  // Not awaited, so parts overlap in the air: with 0.5 seconds of flight and a 0.2 second gap up
  // to three fly at once.
  MovePart(pieceRef).Forget();
}

tasks::Task<> LaunchToFinishBooster::MovePart(engine::Ref<PlayerBehaviour> part) {
  PlayerBehaviour* piece = part.get();
  obstacles::BaseFinishObstacle* lock = finish.get();
  if (piece == nullptr) co_return;
  if (lock != nullptr) {
    try {
      tasks::Task<> moving = utils::TransformExtensions::DoMoveToTransform(
          engine::Ref<engine::Transform>(&piece->transform()), engine::Ref<engine::Transform>(&lock->transform()),
          moveDuration, piece->GetCancellationTokenOnDestroy(), tween::Ease::Linear);
      co_await moving;
    } catch (const tasks::OperationCanceledError&) {
      co_return;  // the part hit the finish and is gone
    }
  }
  // A part that arrives at a finish with nothing left to take (or no finish at all) would lie
  // there for good: it leaves the table.
  piece = part.get();
  // Both handles are read again after the flight. A piece whose finish still has score is left for
  // the finish stream to remove.
  obstacles::BaseFinishObstacle* still = finish.get();
  if (piece != nullptr && (still == nullptr || still->Score().Value() <= 0)) engine::Destroy(&piece->gameObject());
}

}  // namespace game::level
