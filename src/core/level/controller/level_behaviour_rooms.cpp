// The level controller's rooms and camera, play start, stuck balls, the tutorial hand, the camera
// shake and completion.

#include <exception>
#include <string>

#include "core/level/ball/ball.h"
#include "core/level/controller/camera_fitter.h"
#include "core/level/controller/level_behaviour.h"
#include "core/level/boosters/levitate_obstacles_spawner.h"
#include "core/level/flippers/touch_behaviour.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "meta/db.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/streams.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/rx/task_bridge.h"
#include "platform/rx/time_sources.h"
#include "platform/tasks/waits.h"
#include "platform/tween/render_tweens.h"
#include "platform/tween/transform_tweens.h"
#include "corlune/extensions/camera_extensions.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::level {

using platform::engine::Ref;
using platform::engine::Transform;
using platform::math::Quaternion;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::rx::Disposable;
using platform::tasks::Task;

// ---- Camera and rooms --------------------------------------------------------------------------

void LevelBehaviour::CacheCameraValues() {
  // The camera is taken from the fitter's own object, so without a fitter both references stay
  // empty and the method stops at the check below.
  cameraFitter = platform::engine::FindObjectOfType<CameraFitter>();
  camera = cameraFitter ? cameraFitter->GetComponent<platform::render::Camera>() : nullptr;
  const std::vector<RoomBehaviour*> all = Rooms();
  if (!camera || all.empty()) return;
  // Measured before MoveToRoom is called, because MoveToRoom builds its target distance from this
  // value.
  startCameraDistance = Vector3::Distance(all.front()->transform().position(), camera->transform().position());
  MoveToRoom(all.front(), false);
  // Read after MoveToRoom, which has run the fitter by then. The camera then starts
  // START_CAMERA_RESIZE away from this value, and InitStartLevel tweens it back.
  cachedCameraSize = camera->fieldOfView;
  camera->fieldOfView = cachedCameraSize + START_CAMERA_RESIZE;
}

// Makes aimRoom the current room and sends the camera towards it; a null room changes nothing.
// Without a camera the room still becomes current and is still published. With isSilence set,
// roomChanged stays quiet, which OnComplete uses for the final move to the finish.
void LevelBehaviour::MoveToRoom(RoomBehaviour* aimRoom, bool isSilence) {
  if (aimRoom == nullptr) return;
  platform::render::Camera* view = camera.get();
  if (view != nullptr) {
    Transform& cameraTransform = view->transform();
    const Vector3 roomPosition = aimRoom->transform().position();
    // Half the room's depth is added to the starting distance: with a start distance of 20 and a
    // depth of 4, the camera stops 22 units back along its view direction, before the room's
    // offset is applied.
    const float distance = startCameraDistance + aimRoom->Size().z * 0.5f;
    const Vector3 target =
        roomPosition - cameraTransform.forward() * distance + cameraTransform.rotation() * aimRoom->Offset();
    // The fitter gets the distance the camera will have at the end of the move, not its present
    // one, since the tween below has yet to run.
    if (CameraFitter* fitter = cameraFitter.get()) fitter->Fit(aimRoom, Vector3::Distance(target, roomPosition));
    // The previous move has to end first, or two tweens would write the camera's position at once
    // when rooms change in quick succession.
    cameraMoveTweener.Kill();
    cameraMoveTweener = platform::tween::DOMove(cameraTransform, target, CAMERA_MOVE_DURATION)
                            .SetEase(platform::tween::Ease::OutCubic)
                            .SetLink(view->gameObject());
  }
  // Set at once, while the camera is still travelling, so that the per-frame check in OnPlayerMove
  // sees the new room and does not restart the move on the next frame.
  currentRoom = aimRoom;
  if (!isSilence) roomChanged.OnNext(aimRoom);
}

// Tests x and y only, against a box centred on the room's position plus its offset, with the edges
// counted as inside. A room at x = 10 with offset 1 and width 6 covers x from 8 to 14. A null room
// contains nothing.
bool LevelBehaviour::IsObjectInRoom(const RoomBehaviour* room, const Vector2& playerPos) {
  if (room == nullptr) return false;
  const Vector3 position = room->transform().position();
  const Vector3 offset = room->Offset();
  const Vector3 size = room->Size();
  const float centreX = position.x + offset.x;
  const float centreY = position.y + offset.y;
  const float halfX = size.x * 0.5f;
  const float halfY = size.y * 0.5f;
  return centreX - halfX <= playerPos.x && playerPos.x <= centreX + halfX && centreY - halfY <= playerPos.y &&
         playerPos.y <= centreY + halfY;
}

// Lets the current room follow the given ball. Rooms are tried in list order and the first that
// contains the ball wins, so where two rooms overlap or share an edge the earlier one is chosen.
void LevelBehaviour::OnPlayerMove(PlayerBehaviour* ball) {
  if (ball == nullptr) return;
  const std::vector<RoomBehaviour*> all = Rooms();
  if (all.empty()) return;
  const Vector2 position = XY(ball->transform().position());
  for (RoomBehaviour* room : all) {
    if (!IsObjectInRoom(room, position)) continue;
    // MoveToRoom restarts the tween and publishes on each call, so it must run only when the room
    // really differs.
    if (room != currentRoom.get()) MoveToRoom(room, false);
    return;
  }
  // The ball is in no room at all: it is put back into play and the first room becomes current.
  SetPlayerInRoom(ball, all.front());
}

// Returns each living ball that lies outside all rooms to play. Unlike OnPlayerMove it uses the
// current room, not the first one, and a ball inside some other room is left alone. With no
// current room, SetPlayerInRoom does nothing.
void LevelBehaviour::CheckOutsidePlayers() {
  const std::vector<RoomBehaviour*> all = Rooms();
  for (PlayerBehaviour* ball : AlivePlayers()) {
    const Vector2 position = XY(ball->transform().position());
    bool inside = false;
    for (RoomBehaviour* room : all) {
      if (IsObjectInRoom(room, position)) {
        inside = true;
        break;
      }
    }
    if (!inside) SetPlayerInRoom(ball, currentRoom.get());
  }
}

// Puts a ball back into play and makes the room current. The spawn target's position takes
// precedence; the room's own position is used only when there is no spawn target. MoveToRoom is
// called even if the room is already current, so roomChanged fires here too.
void LevelBehaviour::SetPlayerInRoom(PlayerBehaviour* ball, RoomBehaviour* room) {
  if (ball == nullptr || room == nullptr) return;
  SpawnTargetBehaviour* spawn = spawnTargetBehaviour.get();
  ball->transform().SetPosition(spawn != nullptr ? spawn->transform().position() : room->transform().position());
  platform::physics::Rigidbody* body = ball->Rigidbody();
  if (body != nullptr) {
    body->SetVelocity(Vector3::zero());
    // Contacts are off for the jump, and the old velocity is cleared so the ball does not carry
    // its fall along to the new place.
    body->SetDetectCollisions(false);
  }
  MoveToRoom(room, false);
  if (body == nullptr) return;
  // The body takes part in contacts again from the next frame on.
  Ref<platform::physics::Rigidbody> bodyRef(body);
  // The callback holds a Ref instead of the raw pointer because the body may be destroyed before
  // the next frame.
  auto restore = platform::rx::NextFrame().Subscribe([bodyRef](const platform::rx::Unit&) {
    if (platform::physics::Rigidbody* b = bodyRef.get()) b->SetDetectCollisions(true);
  });
  platform::engine::AddTo(restore, body->gameObject());
}

// ---- Play start --------------------------------------------------------------------------------

void LevelBehaviour::InitStartLevel(int levelIndex, meta::LevelType levelType) {
  // The callbacks below can run after the level is destroyed, so they hold this Ref and check it
  // on each call instead of capturing this.
  Ref<LevelBehaviour> self(this);
  if (platform::render::Camera* view = camera.get()) {
    // Undoes the field of view offset from CacheCameraValues. isLevelStart turns true only when
    // this zoom completes, and until then DetectPlayerStuckOrTutorial ignores stuck balls.
    platform::tween::DOFieldOfView(*view, cachedCameraSize, CAMERA_ZOOM_DURATION)
        .SetLink(gameObject())
        .OnComplete([self] {
          if (LevelBehaviour* me = self.get()) me->isLevelStart = true;
        });
  }
  if (obstacles::BaseFinishObstacle* finish = finish_.get()) finish->Animate();

  // Order matters within a frame: the selected ball first settles which room is current, then
  // stray balls are sent to that room. The subscription lives in compositeDisposable, so
  // OnComplete ends it.
  compositeDisposable.Add(platform::rx::EveryUpdate().Subscribe([self](std::int64_t) {
    LevelBehaviour* me = self.get();
    if (me == nullptr || me->isCompleted) return;
    me->OnPlayerMove(me->Player());
    me->CheckOutsidePlayers();
  }));

  auto* spawner = gameObject().AddComponent<LevitateObstaclesSpawner>();
  SpawnerInitWrapper wrapper;
  // The room and the balls are handed over as functions, so the spawner gets the state at the time
  // of each call, not that of the level start.
  wrapper.CurrentRoomFunc = [self]() -> RoomBehaviour* {
    LevelBehaviour* me = self.get();
    return me != nullptr ? me->CurrentRoom() : nullptr;
  };
  wrapper.FinishObstacle = finish_;
  wrapper.SelectedPlayer = selectedPlayer.ToReadOnly();
  wrapper.Players = [self]() {
    LevelBehaviour* me = self.get();
    return me != nullptr ? me->AlivePlayers() : std::vector<PlayerBehaviour*>();
  };
  wrapper.FinishMaxScore = maxScore;
  spawner->Init(std::move(wrapper));
  compositeDisposable.Add(spawner->TakenBooster().Subscribe([self](const obstacles::LevitateBoosterWrapper& taken) {
    if (LevelBehaviour* me = self.get()) me->takenBooster.OnNext(taken);
  }));

  HandleScoresChanceCoins();
  InitTutorial(levelIndex, levelType).Forget();
}

// ---- Stuck balls and the tutorial hand ---------------------------------------------------------

void LevelBehaviour::DetectPlayerStuckOrTutorial(PlayerBehaviour* ball) {
  // Expects a non-null ball, as it is dereferenced below without a check.
  if (!isLevelStart || isCompleted) return;
  const bool isSelected = ball == Player();
  if (ball->IsStuck()) {
    // A stuck ball away from the flippers is respawned at once. One lying on the flippers stays
    // there, and the hand appears after a delay if it is the selected ball.
    if (!ball->IsOnFlippers()) {
      SetPlayerInRoom(ball, currentRoom.get());
      return;
    }
    // timerObservable doubles as a flag: while it is set, further calls for the same stuck ball do
    // not start a second timer.
    if (!timerObservable && isSelected) {
      Ref<LevelBehaviour> self(this);
      Disposable timer = platform::rx::Timer(STUCK_TUTORIAL_DELAY).Subscribe([self](std::int64_t) {
        if (LevelBehaviour* me = self.get()) me->StartTutorial().Forget();
      });
      platform::engine::AddTo(timer, *this);
      timerObservable = timer;
    }
    return;
  }
  // The selected ball moves again, so the pending hand is called off. During the opening tutorial
  // the placeholder set by InitTutorial must stay in place.
  if (!isTutorial && isSelected) DisposeTutorialTimer();
}

// Clearing the field matters as much as disposing the timer, because an empty field is what allows
// the next stuck timer to start.
void LevelBehaviour::DisposeTutorialTimer() {
  if (timerObservable) timerObservable->Dispose();
  timerObservable.reset();
}

Task<> LevelBehaviour::InitTutorial(int levelIndex, meta::LevelType levelType) {
  if (!meta::Db::Instance().Content().Value()) co_return;
  // The hand is shown for indexes up to 1 whatever the type, and for Tutorial levels at any index:
  // index 3 passes only if the type is Tutorial.
  if (levelIndex > 1 && levelType != meta::LevelType::Tutorial) co_return;
  if (wrapper::UniWrapper::GameConfig().core_flippers_type != 0) co_return;
  isTutorial = true;
  // An empty disposable occupies the timer field, so a ball stuck on the flippers does not start
  // its own hand timer while this one is waiting.
  timerObservable = Disposable::Empty();
  // The wait is bound to the level's destroy token, so that it does not outlast the level.
  Task<> wait = platform::tasks::Delay(TUTORIAL_DELAY, GetCancellationTokenOnDestroy());
  co_await wait;
  Task<> show = StartTutorial();
  co_await show;
}

Task<> LevelBehaviour::StartTutorial() {
  platform::render::Camera* view = camera.get();
  if (view == nullptr) co_return;
  const Transform& cameraTransform = view->transform();
  platform::physics::RaycastHit hit;
  // The floor hit at the centre of the view gives the depth for placing the hand; if the ray meets
  // no floor, no hand is shown.
  if (!platform::physics::Physics::Raycast(cameraTransform.position(), cameraTransform.forward(), hit,
                                           platform::physics::Physics::Infinity(), floorLayers)) {
    co_return;
  }
  if (!tutorialHand) {
    platform::core::Log::Error("The tutorial hand template \"Level/TutorialHand\" is missing; no hand is shown");
    co_return;
  }
  // Three quarters of the way to the floor keeps the hand in front of it: a hit at 20 places it at
  // depth 15.
  const float distance = hit.distance * 0.75f;
  const Vector2 size = corlune::extensions::CameraExtensions::SizeByDistance(*view, distance);
  // An offset in camera space, right of and below the view's centre. For a view size of 10 by 20
  // at depth 15 it is (3.5, -7, 15), which the next line turns into a world position.
  const Vector3 local(0.35f * size.x, -0.35f * size.y, distance);
  const Vector3 world = cameraTransform.position() + cameraTransform.rotation() * local;
  platform::engine::SceneObject* hand = platform::engine::Instantiate(*tutorialHand, world, Quaternion::identity());
  if (hand == nullptr) co_return;
  Ref<platform::engine::SceneObject> handRef(hand);
  hand->transform().SetLocalScale(Vector3::zero());
  platform::tween::DOScale(hand->transform(), 1.0f, TUTORIAL_SCALE_DURATION).SetLink(*hand);
  if (wrapper::UniWrapper::GameConfig().core_ball_physics_type > 2) {
    const float roomAngle = currentRoom ? currentRoom->transform().eulerAngles().x : 0.0f;
    hand->transform().SetLocalRotation(Quaternion::Euler(roomAngle, 0, 0));
  }

  // Level and hand may both be gone by the time the touch arrives, so after the await they are
  // reached only through Refs.
  Ref<LevelBehaviour> self(this);
  if (LevelTouchBehaviour* touch = levelTouch_.get()) {
    Task<game::level::LevelTouch> firstTouch = platform::rx::ToTask(touch->Touch());
    try {
      co_await firstTouch;
    } catch (const std::exception&) {
      // The dispatcher went away with the level: nothing more to wait for.
    }
  }
  if (platform::engine::SceneObject* shown = handRef.get()) {
    platform::tween::DOScale(shown->transform(), 0.0f, TUTORIAL_SCALE_DURATION)
        .SetLink(*shown)
        .OnComplete([handRef] {
          if (platform::engine::SceneObject* h = handRef.get()) platform::engine::Destroy(h);
        });
  }
  // Frees the timer field and the tutorial flag, so a later stuck ball can bring the hand back.
  if (LevelBehaviour* me = self.get()) {
    me->DisposeTutorialTimer();
    me->isTutorial = false;
  }
}

// ---- Camera shake and completion ---------------------------------------------------------------

void LevelBehaviour::ShakeCamera(const observers::ShakeParameters& parameters) {
  platform::render::Camera* view = camera.get();
  if (view == nullptr) return;
  // A new shake replaces the running one, so that two do not move the camera together.
  cameraShakeTween.Kill();
  cameraShakeTween = platform::tween::DOShakePosition(view->transform(), parameters.Duration, parameters.Strength,
                                                      parameters.Vibrato, parameters.Randomness, false, false);
}

void LevelBehaviour::OnComplete() {
  // Completion runs once. The flag is set before completeLevel is published, so a subscriber that
  // calls back in here returns at once.
  if (isCompleted) return;
  isCompleted = true;
  platform::engine::Time::SetTimeScale(1);
  completeLevel.OnNext(platform::rx::Unit{});
  if (LevelTouchBehaviour* touch = levelTouch_.get()) {
    touch->TouchesUp();
    touch->Dispose();
  }
  // Stops the per-frame room tracking before the camera goes to the finish room; otherwise the
  // selected ball's room could pull it away again.
  compositeDisposable.Dispose();
  if (playersScoreDisposable) playersScoreDisposable->Dispose();
  // A finish outside every room leaves the camera where it is.
  if (RoomBehaviour* room = finishRoom.get()) MoveToRoom(room, true);
  for (const auto& ref : coins) {
    // Coins already destroyed have an empty Ref and are skipped.
    if (obstacles::CoinObstacle* coin = ref.get())
      platform::tween::DOScale(coin->transform(), 0.0f, COIN_SHRINK_DURATION).SetLink(coin->gameObject());
  }
}

}  // namespace game::level
