#pragma once
/// `LevelBehaviour`: the controller of one running level. It sets the level scene up (table
/// setting, balls, finish, score targets, rooms and camera, touch input, flippers), keeps the
/// level's balls and which one is selected, moves the camera from room to room after the
/// selected ball, puts lost and stuck balls back, starts play, shows the tutorial hand, and
/// turns what happens on the table into the streams the game scene flow reads.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/table/ball_interface.h"
#include "core/table/coin_reward_wrapper.h"
#include "core/table/level_records.h"
#include "core/table/event_records.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/table/levitate_booster_wrapper.h"
#include "core/observers/observers.h"
#include "meta/content_records.h"
#include "meta/setting_args.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/layers.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_collection.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"
#include "platform/tasks/task.h"
#include "platform/tween/tween.h"

namespace game::obstacles {
class BaseFinishObstacle;
class ScoreObstacle;
class CoinObstacle;
}  // namespace game::obstacles

namespace game::level {

class PlayerBehaviour;
class CameraFitter;
class CloneBooster;
class CoinsObstacleSpawner;
class FlipperBehaviour;
class LevelTouchBehaviour;
class SpawnTargetBehaviour;

/// Exactly one sits in every level scene. The game scene flow awaits `Init`, hands the start
/// data to the scene's objects, calls `InitStartLevel` when play begins and `Dispose` when the
/// level ends. A level scene loaded as the only scene starts itself.
class LevelBehaviour : public platform::engine::Behaviour,
                       public obstacles::ILevelBalls,
                       public virtual platform::rx::IDisposable,
                       public virtual platform::rx::IObservable<obstacles::ScoreWrapper> {
  TR_COMPONENT(LevelBehaviour, platform::engine::Behaviour)

 public:
  using PlayerRef = platform::engine::Ref<PlayerBehaviour>;

  static constexpr float CAMERA_MOVE_DURATION = 0.4f;  ///< seconds of a camera move to a room
  static constexpr float CAMERA_ZOOM_DURATION = 2.5f;  ///< seconds of the zoom in at play start
  static constexpr float START_CAMERA_RESIZE = 10.0f;  ///< degrees the level begins zoomed out by
  static constexpr float TUTORIAL_DELAY = 2.5f;        ///< seconds before the tutorial hand shows
  static constexpr float STUCK_TUTORIAL_DELAY = 2.0f;  ///< seconds a stuck ball lies on the flippers before the hand
  static constexpr float TUTORIAL_SCALE_DURATION = 0.25f;
  static constexpr float COIN_SHRINK_DURATION = 0.2f;

  LevelBehaviour();
  ~LevelBehaviour() override;

  /// Starts the level by itself when its scene is the only one loaded.
  void Awake() override;
  void OnDestroy() override;

  /// Sets the level up; `level` is absent for a lone scene. Fails, with a logged error naming
  /// what is missing, when the scene lacks a room, a ball, a finish or a camera fitter with its
  /// camera; then `IsInit` stays false. Called once.
  platform::tasks::Task<> Init(std::optional<meta::Level> level, std::shared_ptr<CloneBooster> cloneBooster,
                               meta::LevelType levelType);
  /// Starts play: zooms the camera in, announces the finish's score, follows the balls from room
  /// to room and shows the tutorial hand where due. Called once, after `Init`.
  void InitStartLevel(int levelIndex, meta::LevelType levelType);
  /// Ends the level's subscriptions.
  void Dispose() override;
  /// The level's score report: (0, maximum) once the maximum is known, then (the first ball's
  /// score, maximum) at subscription and at every change.
  platform::rx::Disposable Subscribe(
      std::shared_ptr<platform::rx::IObserver<obstacles::ScoreWrapper>> observer) override;
  /// Moves the camera to frame `aimRoom` (nothing without a room); announces it unless silent.
  void MoveToRoom(RoomBehaviour* aimRoom, bool isSilence);
  /// True when the point lies inside the room's box in x and y (edges included); false without a room.
  static bool IsObjectInRoom(const RoomBehaviour* room, const platform::math::Vector2& playerPos);

  // ---- Streams ----
  platform::rx::Observable<int> CurrentPlayerScore() const { return changeScore.AsObservable(); }
  /// Never emits.
  platform::rx::Observable<bool> SwipeTutorial() const { return swipeTutorial.AsObservable(); }
  platform::rx::Observable<RoomBehaviour*> RoomChanged() const { return roomChanged.AsObservable(); }
  /// Emits once when the finish completes (the level is won).
  platform::rx::Observable<platform::rx::Unit> CompleteLevel() const { return completeLevel.AsObservable(); }
  platform::rx::Observable<ScoreData> ChangeLockScore() const { return changeFinishScore.AsObservable(); }
  platform::rx::Observable<CoinRewardWrapper> TakenBigCoin() const { return takenBigCoin.AsObservable(); }
  platform::rx::Observable<CoinRewardWrapper> CoinCollision() const { return coinCollision.AsObservable(); }
  platform::rx::Observable<obstacles::LevitateBoosterWrapper> TakenBooster() const {
    return takenBooster.AsObservable();
  }
  /// (previous, current) score of the first ball, (0, 0) while there is none; polled once per
  /// frame, emitted at subscription and whenever the pair changes. Each call makes a new stream.
  platform::rx::Observable<ScoreData> Score() const;
  /// The flipper touched at each flipper-ball contact.
  platform::rx::Observable<FlipperBehaviour*> FlipperConnect() const { return flipperConnect_; }
  void SetFlipperConnect(platform::rx::Observable<FlipperBehaviour*> value) { flipperConnect_ = std::move(value); }
  /// Every hit on a clone obstacle of the scene.
  platform::rx::Observable<platform::rx::Unit> CloneCollision() const { return cloneCollision_; }
  void SetCloneCollision(platform::rx::Observable<platform::rx::Unit> value) { cloneCollision_ = std::move(value); }
  /// The argument (0 when absent) of every hit on a score gate.
  platform::rx::Observable<int> ScoreMultiplierCollision() const { return scoreMultiplierCollision_; }
  void SetScoreMultiplierCollision(platform::rx::Observable<int> value) { scoreMultiplierCollision_ = std::move(value); }
  /// Every completion of a button group.
  platform::rx::Observable<platform::rx::Unit> WallButtonsCollision() const { return wallButtonsCollision_; }
  void SetWallButtonsCollision(platform::rx::Observable<platform::rx::Unit> value) {
    wallButtonsCollision_ = std::move(value);
  }

  // ---- State ----
  /// True once `Init` has finished.
  platform::rx::ReadOnlyReactiveProperty<bool> IsInit() const { return isInit.ToReadOnly(); }
  /// The selected ball (nullptr before set-up or when it is gone).
  PlayerBehaviour* Player() const { return selectedPlayer.Value().get(); }
  const platform::rx::ReactiveProperty<PlayerRef>& SelectedPlayer() const { return selectedPlayer; }
  /// The level's balls: the first ball of the scene, then every copy of the clone booster.
  const platform::rx::ReactiveCollection<PlayerRef>& Players() const { return players; }
  /// The balls that still exist, in order.
  std::vector<PlayerBehaviour*> AlivePlayers() const;
  obstacles::IBall* MainBall() const override;
  std::vector<obstacles::IBall*> AliveBalls() const override;
  platform::render::Camera* Camera() const { return camera.get(); }
  obstacles::BaseFinishObstacle* Finish() const { return finish_.get(); }
  void SetFinish(obstacles::BaseFinishObstacle* value) { finish_ = value; }
  /// The finish's remaining score. Only after set-up has found the finish.
  platform::rx::ReadOnlyReactiveProperty<int> LockScore() const;
  int FinishMaxScore() const { return maxScore; }
  obstacles::ScoreObstacle* CoreButton() const { return coreButton_.get(); }
  void SetCoreButton(obstacles::ScoreObstacle* value);
  /// Every score target of the level scene, inactive ones included, that still exists.
  std::vector<obstacles::ScoreObstacle*> ScoreObstacles() const;
  /// The spawner of the chance coins (made by `Init`; nullptr before).
  CoinsObstacleSpawner* CoinsSpawner() const { return coinsObstacleSpawner.get(); }
  LevelTouchBehaviour* LevelTouch() const { return levelTouch_.get(); }
  void SetLevelTouch(LevelTouchBehaviour* value);

  RoomBehaviour* CurrentRoom() const { return currentRoom.get(); }
  RoomBehaviour* FinishRoom() const { return finishRoom.get(); }
  /// Every room of the scene in sibling order (those that still exist).
  std::vector<RoomBehaviour*> Rooms() const;
  /// The zoom at play start has ended; only from then on are stuck balls put back.
  bool IsLevelStart() const { return isLevelStart; }
  /// The tutorial hand is pending or shown.
  bool IsTutorial() const { return isTutorial; }
  /// The field of view fitted to the first room (before the zoom out).
  float CachedCameraSize() const { return cachedCameraSize; }

  // ---- Set in the scene ----
  int lockScore = 0;          ///< the finish's score when the level record gives none
  meta::SettingArgs setting;  ///< table setting used only inside the editor without a level

  static void Fields(platform::engine::FieldList<LevelBehaviour>& f) {
    f("lockScore", &LevelBehaviour::lockScore);
    f("setting", &LevelBehaviour::setting);
  }

  /// The physic materials of a table setting, from the folder "PhysicMaterials" ("Bounce" before
  /// each name when the setting bounces). A missing file leaves its material empty, with a logged error.
  static meta::SettingPhysicMaterials GetPhysicMaterials(bool hasBounce);

 private:
  // Set-up steps.
  void RefreshSetting(const std::optional<meta::SettingArgs>& settingArgs);
  /// The pieces a level scene cannot do without; empty when none is missing.
  std::vector<std::string> MissingPieces() const;
  void HandlePlayers();
  void HandleClones(const std::shared_ptr<CloneBooster>& cloneBooster);
  void OnAddedPlayer();
  void SetSelected();
  void OnPlayersCountChanged();
  void FindObjects();
  void FindFinishRoom();
  void HandleCoreButton();
  void SetFinishScore(const std::optional<meta::Level>& level);
  void HandleFlippers(const std::vector<platform::engine::Transform*>& transforms);
  void CacheCameraValues();
  // Coins: the level's placed coins and chance coins.
  void HandleCoins(meta::LevelType levelType);
  void SubscribeCoins(const std::vector<obstacles::CoinObstacle*>& levelCoins);
  void HandleScoresChanceCoins();
  /// Shows the placed coins of `pool` in order, at most `limit` at once.
  platform::tasks::Task<> ShowPlacedCoins(std::vector<platform::engine::Ref<obstacles::CoinObstacle>> pool, int limit);
  void TakeBigCoin(obstacles::CoinObstacle* bigCoin);

  // Rooms, balls and camera.
  void OnPlayerMove(PlayerBehaviour* ball);
  void CheckOutsidePlayers();
  void SetPlayerInRoom(PlayerBehaviour* ball, RoomBehaviour* room);
  void DetectPlayerStuckOrTutorial(PlayerBehaviour* ball);
  void ShakeCamera(const observers::ShakeParameters& parameters);
  void OnComplete();
  platform::tasks::Task<> InitTutorial(int levelIndex, meta::LevelType levelType);
  platform::tasks::Task<> StartTutorial();
  void DisposeTutorialTimer();
  static platform::tasks::Task<> SelfStart(platform::engine::Ref<LevelBehaviour> self);
  /// A point of the table seen from the camera: its x and y.
  static platform::math::Vector2 XY(const platform::math::Vector3& v) { return {v.x, v.y}; }

  // Streams.
  platform::rx::Subject<int> changeScore;
  platform::rx::Subject<bool> swipeTutorial;
  platform::rx::Subject<RoomBehaviour*> roomChanged;
  platform::rx::Subject<platform::rx::Unit> completeLevel;
  platform::rx::Subject<ScoreData> changeFinishScore;
  platform::rx::Subject<CoinRewardWrapper> takenBigCoin;
  platform::rx::Subject<CoinRewardWrapper> coinCollision;
  platform::rx::Subject<obstacles::LevitateBoosterWrapper> takenBooster;

  // State.
  platform::rx::CompositeDisposable compositeDisposable;
  platform::rx::ReactiveCollection<PlayerRef> players;
  platform::rx::ReactiveProperty<bool> isInit{false};
  platform::rx::ReactiveProperty<PlayerRef> selectedPlayer;
  int maxScore = 0;
  bool isTutorial = false;
  bool isLevelStart = false;
  bool isCompleted = false;
  float cachedCameraSize = 0;
  float startCameraDistance = 0;
  /// The tutorial timer: none while no timer runs; an empty one while the hand is pending.
  std::optional<platform::rx::Disposable> timerObservable;
  platform::rx::Disposable playersObservable;
  std::shared_ptr<platform::rx::CompositeDisposable> playersScoreDisposable;
  platform::engine::Ref<RoomBehaviour> currentRoom;
  platform::engine::Ref<RoomBehaviour> finishRoom;
  std::vector<platform::engine::Ref<RoomBehaviour>> rooms;
  platform::engine::Ref<SpawnTargetBehaviour> spawnTargetBehaviour;
  std::vector<platform::engine::Ref<obstacles::CoinObstacle>> coins;
  std::unique_ptr<CoinsObstacleSpawner> coinsObstacleSpawner;
  std::shared_ptr<platform::engine::Template> tutorialHand;
  platform::engine::LayerMask floorLayers;
  platform::engine::Ref<platform::render::Camera> camera;
  platform::engine::Ref<CameraFitter> cameraFitter;
  platform::tween::Tween cameraShakeTween;
  platform::tween::Tween cameraMoveTweener;

  platform::engine::Ref<obstacles::BaseFinishObstacle> finish_;
  platform::engine::Ref<obstacles::ScoreObstacle> coreButton_;
  std::vector<platform::engine::Ref<obstacles::ScoreObstacle>> scoreObstacles_;
  platform::engine::Ref<LevelTouchBehaviour> levelTouch_;
  platform::rx::Observable<FlipperBehaviour*> flipperConnect_;
  platform::rx::Observable<platform::rx::Unit> cloneCollision_;
  platform::rx::Observable<int> scoreMultiplierCollision_;
  platform::rx::Observable<platform::rx::Unit> wallButtonsCollision_;
};

}  // namespace game::level
