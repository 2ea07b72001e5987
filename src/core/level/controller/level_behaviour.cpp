/*
 * Turns a loaded level scene into a playable level and connects what happens on its table to the
 * streams the game flow reads. Set-up runs across several frames: theme and rooms first, then
 * balls, finish and score targets, then object initialisers, coins and flippers, with isInit
 * raised last. Adding a ball rebuilds the score subscriptions, and those choose the selected ball
 * and feed the score streams. Scene objects are kept as Ref handles, so callbacks look the level
 * or ball up again and do nothing once it is gone.
 */
#include "core/level/controller/level_behaviour.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include "core/level/ball/ball.h"
#include "core/level/controller/camera_fitter.h"
#include "core/level/boosters/clone_booster.h"
#include "core/obstacles/coins/coins_obstacle_spawner.h"
#include "core/level/flippers/flipper_behaviour.h"
#include "core/level/controller/level_visibility_events.h"
#include "core/level/boosters/levitate_obstacles_spawner.h"
#include "core/level/themes/setting_handler.h"
#include "core/level/themes/theme_override.h"
#include "core/level/flippers/touch_behaviour.h"
#include "core/obstacles/factory/clone_obstacle.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "core/obstacles/buttons/composite_button_obstacle.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/variants/score_multiplier_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "meta/db.h"
#include "meta/services_factory.h"
#include "meta/user_extensions.h"
#include "meta/user_service.h"
#include "platform/math/random.h"
#include "corlune/extensions/collection_extensions.h"
#include "utils/helpers/rich_random.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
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
#include "utils/helpers/scene_extensions.h"
#include "corlune/tools/runtime_tools.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::level {

using platform::engine::Ref;
using platform::engine::Transform;
using platform::math::Vector2;
using platform::math::Vector3;
using platform::rx::Disposable;
using platform::rx::Observable;
using platform::rx::Unit;
using platform::tasks::Task;

namespace {

// Tags that mark score targets whose value comes from the game configuration and replaces the one
// set in the scene.
constexpr const char* kCoreButtonTag = "CoreButton";
constexpr const char* kExtraTriggerTag = "ExtraTrigger";

/// The saved level progress of the current player record (all zero without one).
meta::LevelProgress SavedProgress() {
  const meta::UserPtr& user = meta::Db::Instance().User().Value();
  return user ? user->LevelProgress() : meta::LevelProgress();
}

// Edges count as inside on all three axes, so a point on the border of two touching rooms lies in
// both, and the caller's search order decides between them.
bool InsideInclusive(const platform::math::Bounds& bounds, const Vector3& point) {
  const Vector3 min = bounds.min();
  const Vector3 max = bounds.max();
  return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
         point.z <= max.z;
}

// The separator goes before each entry except the first: entries a and b give "a, b", and an empty
// list gives an empty text.
std::string JoinMissing(const std::vector<std::string>& missing) {
  std::string text;
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) text += ", ";
    text += missing[i];
  }
  return text;
}

}  // namespace

// Constructor and destructor are defined here, where CoinsObstacleSpawner is a complete type. The
// unique_ptr member could not destroy it from the header's forward declaration.
LevelBehaviour::LevelBehaviour() = default;
LevelBehaviour::~LevelBehaviour() = default;

// ---- Self-start --------------------------------------------------------------------------------

void LevelBehaviour::Awake() {
  // With further scenes loaded, the game scene flow calls Init itself; starting here as well would
  // set the level up twice.
  if (platform::engine::SceneManager::Instance().sceneCount() != 1) return;
  SelfStart(Ref<LevelBehaviour>(this)).Forget();
}

// Static and given a Ref instead of using this, because the level can be destroyed while the
// database loads or while Init waits. The handle is therefore looked up again after each wait.
Task<> LevelBehaviour::SelfStart(Ref<LevelBehaviour> self) {
  platform::engine::Application::SetTargetFrameRate(60);
  Task<> database = meta::Db::Instance().Initialize();
  co_await database;
  if (!self) co_return;
  // Without the root scene nobody else tilts the table: take the content's gravity as it would.
  if (const meta::ContentPtr& content = meta::Db::Instance().Content().Value()) {
    if (const auto& gravity = content->Gravity())
      platform::physics::Physics::SetGravity(Vector3(gravity->X(), gravity->Y(), gravity->Z()));
  }
  // Without a level record, RefreshSetting falls back to the theme override or the editor setting,
  // and SetFinishScore falls back to lockScore.
  Task<> setUp = self->Init(std::nullopt, std::make_shared<CloneBooster>(), meta::LevelType::Simple);
  try {
    co_await setUp;
  } catch (const platform::tasks::OperationCanceledError&) {
    // Init's frame waits are cancelled when the level is destroyed, so there is nothing left to
    // start or to report.
    co_return;
  } catch (const std::exception&) {
    co_return;  // Init has logged what is missing
  }
  LevelBehaviour* level = self.get();
  if (level == nullptr) co_return;
  level->InitStartLevel(0, meta::LevelType::Simple);
  obstacles::BaseFinishObstacle* finish = level->Finish();
  // Built only after Init, because SetFinishScore has by then handed the finish its starting
  // score.
  const obstacles::InitializedWrapper wrapper(finish != nullptr ? finish->Score().Value() : 0, level->Camera());
  for (obstacles::IStartInitialized* target :
       utils::SceneExtensions::FlattenScene<obstacles::IStartInitialized>(*level->gameObject().scene())) {
    // Each target has its own guard, so one object that throws is logged and the others still
    // start.
    try {
      target->Init(wrapper);
    } catch (const std::exception& e) {
      platform::core::Log::Error(std::string("A level object failed to start: ") + e.what());
    }
  }
}

void LevelBehaviour::OnDestroy() { Dispose(); }

// ---- Set-up ------------------------------------------------------------------------------------

std::vector<std::string> LevelBehaviour::MissingPieces() const {
  // Gathers every gap instead of stopping at the first, so a single log line names them all.
  // Rooms() reads the list that RefreshSetting fills, so that step must have run before this one.
  std::vector<std::string> missing;
  if (Rooms().empty()) missing.emplace_back("no room (RoomBehaviour)");
  if (platform::engine::FindObjectOfType<PlayerBehaviour>() == nullptr) missing.emplace_back("no ball (PlayerBehaviour)");
  if (platform::engine::FindObjectOfType<obstacles::BaseFinishObstacle>() == nullptr) {
    missing.emplace_back("no finish (BaseFinishObstacle)");
  }
  auto* fitter = platform::engine::FindObjectOfType<CameraFitter>();
  if (fitter == nullptr) {
    // The camera is looked for only when a fitter exists, so a scene without a fitter reports one
    // gap here and not two.
    missing.emplace_back("no camera fitter (CameraFitter)");
  } else if (fitter->GetComponent<platform::render::Camera>() == nullptr) {
    missing.emplace_back("no camera on the camera fitter's object");
  }
  return missing;
}

// The order of steps matters. RefreshSetting fills the rooms that MissingPieces and FindFinishRoom
// read; HandlePlayers selects the ball that OnPlayerMove receives; finish_ and scoreObstacles_
// must be set before FindFinishRoom and HandleCoreButton; and HandleCoreButton needs the finish
// room. Moving a step up can leave it working on an empty list or handle without any error.
Task<> LevelBehaviour::Init(std::optional<meta::Level> level, std::shared_ptr<CloneBooster> cloneBooster,
                            meta::LevelType levelType) {
  // Cancels both frame waits when the component is destroyed, so the code after a wait does not
  // run on a level that is gone.
  const platform::tasks::CancellationToken token = GetCancellationTokenOnDestroy();
  RefreshSetting(level ? std::optional<meta::SettingArgs>(level->SettingArgs()) : std::nullopt);
  // Theme handlers can replace objects and request the destruction of the old ones. The searches
  // below start a frame later, when such requests have had time to take effect.
  Task<> firstFrame = platform::tasks::NextFrame(token);
  co_await firstFrame;

  // A scene without these cannot be played; say what is missing instead of failing halfway.
  if (const std::vector<std::string> missing = MissingPieces(); !missing.empty()) {
    const std::string sceneName = gameObject().scene() != nullptr ? gameObject().scene()->name() : std::string();
    const std::string message =
        "The level scene '" + sceneName + "' cannot be set up: it has " + JoinMissing(missing) + ".";
    platform::core::Log::Error(message);
    // Leaves the coroutine before any ball, finish or coin is wired, so isInit stays false and the
    // awaiting caller receives the exception.
    throw std::runtime_error(message);
  }

  tutorialHand = platform::engine::Resources::Load<platform::engine::Template>("Level/TutorialHand");

  coinsObstacleSpawner = std::make_unique<CoinsObstacleSpawner>();
  {
    // ChanceCoins is a static stream and does not belong to this level. AddTo ends the
    // subscription with the component, and the Ref turns a late event into nothing. Rewards of
    // zero or less are not passed on.
    Ref<LevelBehaviour> self(this);
    platform::engine::AddTo(CoinsObstacleSpawner::ChanceCoins().Subscribe([self](const CoinRewardWrapper& reward) {
      if (reward.Reward > 0)
        if (LevelBehaviour* me = self.get()) me->coinCollision.OnNext(reward);
    }),
                            *this);
  }

  floorLayers = platform::engine::LayerMask::GetMask({"Plane", "Floor"});

  // A touch component placed in the scene takes precedence; one is added only when there is none,
  // so levelTouch_ is filled either way.
  levelTouch_ = GetComponent<LevelTouchBehaviour>();
  if (!levelTouch_) levelTouch_ = gameObject().AddComponent<LevelTouchBehaviour>();

  HandlePlayers();

  // MissingPieces has already found a finish and no wait lies between, which is why finish_ is
  // used below without a null check.
  finish_ = platform::engine::FindObjectOfType<obstacles::BaseFinishObstacle>();
  {
    Ref<LevelBehaviour> self(this);
    // Both finish subscriptions go into the group, so Dispose silences them when the level ends,
    // even if the component lives on for a while.
    compositeDisposable.Add(finish_->ScoreDataStream().Subscribe([self](const ScoreData& data) {
      if (LevelBehaviour* me = self.get()) me->changeFinishScore.OnNext(data);
    }));
    compositeDisposable.Add(
        finish_->CompleteStream().Subscribe([self](const obstacles::CompleteWrapper&) {
          if (LevelBehaviour* me = self.get()) me->OnComplete();
        }));
  }

  // Stored as Refs because targets can be destroyed during play; ScoreObstacles() leaves out those
  // that are gone.
  scoreObstacles_.clear();
  for (obstacles::ScoreObstacle* target :
       utils::SceneExtensions::FlattenScene<obstacles::ScoreObstacle>(*gameObject().scene())) {
    scoreObstacles_.emplace_back(target);
  }

  {
    Ref<LevelBehaviour> self(this);
    platform::engine::AddTo(observers::CameraShakeObserver::Shake().Subscribe([self](const observers::ShakeParameters& p) {
      if (LevelBehaviour* me = self.get()) me->ShakeCamera(p);
    }),
                            *this);
  }

  // Written before the IInitialized pass further down, so an initialiser that reads a tagged
  // target's score finds the configured value.
  const int extraTriggersScore = wrapper::UniWrapper::GameConfig().core_extra_triggers_score;
  for (obstacles::ScoreObstacle* target : ScoreObstacles())
    if (target->CompareTag(kExtraTriggerTag)) target->Score().SetValue(extraTriggersScore);

  // The group belongs to this component; its destruction disposes it (see OnDestroy).

  CacheCameraValues();
  OnPlayerMove(Player());
  FindObjects();
  FindFinishRoom();
  HandleCoreButton();
  HandleClones(cloneBooster);

  Task<> secondFrame = platform::tasks::NextFrame(token);
  co_await secondFrame;

  // Collected once, after the second wait and before any initialiser runs. Objects that the
  // initialisers create are therefore not visited, and the same list serves the initialisers, the
  // coins and the flippers.
  const std::vector<Transform*> transforms = utils::SceneExtensions::FlattenScene<Transform>(*gameObject().scene());
  if (auto* touch = platform::engine::FindObjectOfType<LevelTouchBehaviour>()) touch->Init();

  // Comes before the initialisers, so that one reading the finish or maxScore finds the score
  // already settled.
  SetFinishScore(level);

  for (Transform* t : transforms) {
    for (obstacles::IInitialized* initialized : t->gameObject().GetComponents<obstacles::IInitialized>()) {
      initialized->Init();
    }
  }

  // Two lists of the same coins: the Refs in coins outlive this call, while the raw pointers here
  // are used up within the current frame.
  std::vector<obstacles::CoinObstacle*> levelCoins;
  coins.clear();
  for (Transform* t : transforms) {
    if (auto* coin = t->gameObject().GetComponent<obstacles::CoinObstacle>()) {
      coins.emplace_back(coin);
      levelCoins.push_back(coin);
    }
  }
  // Must come before SubscribeCoins: it marks the big coin and requests the destruction of
  // unwanted ones, and SubscribeCoins skips both kinds.
  HandleCoins(levelType);
  SubscribeCoins(levelCoins);
  HandleFlippers(transforms);

  // Raised last, so whoever waits on IsInit finds balls, finish, coins and flipper stream in
  // place.
  isInit.SetValue(true);
}

meta::SettingPhysicMaterials LevelBehaviour::GetPhysicMaterials(bool hasBounce) {
  // The prefix joins folder and variant: with bounce the ball's material is
  // "PhysicMaterials/BouncePlayerMaterial", without it "PhysicMaterials/PlayerMaterial".
  const std::string prefix = std::string("PhysicMaterials/") + (hasBounce ? "Bounce" : "");
  auto load = [&](const char* name) {
    return platform::engine::Resources::Load<platform::physics::PhysicMaterial>(prefix + name);
  };
  return meta::SettingPhysicMaterials(load("PlayerMaterial"), load("ScoreMaterial"), load("WallMaterial"));
}

void LevelBehaviour::RefreshSetting(const std::optional<meta::SettingArgs>& settingArgs) {
  // The first source that applies wins: the level's own setting, then the theme override, then the
  // scene's setting inside the editor. When none applies, the default-constructed setting is used.
  meta::SettingArgs args;
  if (settingArgs) {
    args = *settingArgs;
  } else if (ThemeOverride::Get()) {
    args = *ThemeOverride::Get();  // forced from the command line for a lone level scene
  } else if (corlune::tools::RuntimeTools::IsEditor()) {
    args = setting;
  }
  const meta::SettingPhysicMaterials materials = GetPhysicMaterials(args.HasBounce());

  std::vector<SpawnTargetBehaviour*> spawnTargets = platform::engine::FindObjectsOfType<SpawnTargetBehaviour>();
  std::vector<RoomBehaviour*> found = platform::engine::FindObjectsOfType<RoomBehaviour>();
  // Sibling order fixes the order in which rooms are searched later, which matters where boxes
  // touch. Rooms under different parents can share an index; the stable sort keeps those in the
  // order they were found.
  std::stable_sort(found.begin(), found.end(), [](const RoomBehaviour* a, const RoomBehaviour* b) {
    return a->transform().GetSiblingIndex() < b->transform().GetSiblingIndex();
  });
  rooms.clear();
  for (RoomBehaviour* room : found) {
    rooms.emplace_back(room);
    SpawnTargetBehaviour* inside = nullptr;
    const platform::math::Bounds bounds = room->Bounds();
    // A spawn target is handed to one room at most: taking it out of the list keeps a later,
    // overlapping room from claiming it too. The erase invalidates the iterator, so the loop has
    // to stop right after it. A room without a match is given nullptr, which clears an earlier
    // assignment.
    for (auto it = spawnTargets.begin(); it != spawnTargets.end(); ++it) {
      if (InsideInclusive(bounds, (*it)->transform().position())) {
        inside = *it;
        spawnTargets.erase(it);
        break;
      }
    }
    room->SetSpawnTargetBehaviour(inside);
  }

  for (SettingHandler* handler : utils::SceneExtensions::FlattenScene<SettingHandler>(*gameObject().scene())) {
    // A handler on an object that an earlier replacement took away has nothing left to theme.
    if (!handler->IsChild() && !handler->gameObject().destroyRequested()) handler->Handle(args, materials);
  }
}

// Merges the streams of all obstacles of one kind into a single stream per kind. The obstacles are
// looked up once, so any that appear later are not heard. Running after the theme's frame wait
// means the searches see the replaced objects.
void LevelBehaviour::FindObjects() {
  spawnTargetBehaviour = platform::engine::FindObjectOfType<SpawnTargetBehaviour>();

  std::vector<Observable<Unit>> clones;
  for (auto* obstacle : platform::engine::FindObjectsOfType<obstacles::CloneObstacle>()) {
    clones.push_back(obstacle->DetectCollision().AsUnitObservable());
  }
  cloneCollision_ = Observable<Unit>::Merge(std::move(clones));

  std::vector<Observable<int>> gates;
  for (auto* obstacle : platform::engine::FindObjectsOfType<obstacles::ScoreMultiplierObstacle>()) {
    gates.push_back(obstacle->DetectCollision().Select(
        [](const obstacles::CollisionWrapper& hit) { return hit.Argument().value_or(0); }));
  }
  scoreMultiplierCollision_ = Observable<int>::Merge(std::move(gates));

  std::vector<Observable<Unit>> buttons;
  for (auto* obstacle : platform::engine::FindObjectsOfType<obstacles::CompositeButtonObstacle>()) {
    buttons.push_back(obstacle->CompleteStream().AsUnitObservable());
  }
  wallButtonsCollision_ = Observable<Unit>::Merge(std::move(buttons));
}

void LevelBehaviour::FindFinishRoom() {
  // Cleared first, so a finish that lies in no room leaves the handle empty. Otherwise the first
  // match in sibling order is taken.
  finishRoom = nullptr;
  obstacles::BaseFinishObstacle* finish = finish_.get();
  if (finish == nullptr) return;
  const Vector3 position = finish->transform().position();
  for (RoomBehaviour* room : Rooms()) {
    if (InsideInclusive(room->Bounds(), position)) {
      finishRoom = room;
      return;
    }
  }
}

// Every target with the tag receives the configured score, but only one inside the finish room
// becomes coreButton_. If several lie there, the last in scene order stays. Without a finish room,
// coreButton_ is left as it was.
void LevelBehaviour::HandleCoreButton() {
  const int score = wrapper::UniWrapper::GameConfig().core_button_score;
  for (obstacles::ScoreObstacle* target : ScoreObstacles()) {
    if (!target->CompareTag(kCoreButtonTag)) continue;
    target->Score().SetValue(score);
    // Compares x and y only, unlike the search for the finish room, so the button's depth does not
    // matter.
    if (finishRoom && IsObjectInRoom(finishRoom.get(), XY(target->transform().position()))) coreButton_ = target;
  }
}

void LevelBehaviour::SetFinishScore(const std::optional<meta::Level>& level) {
  // A level score of 0 counts as not given. With Score() 0 and lockScore 500, maxScore becomes
  // 500. If the saved lock score is 200, the finish starts at 200 while maxScore stays 500, so
  // reports still carry the full maximum. A saved 0 means there is no progress to resume.
  maxScore = level && level->Score() != 0 ? level->Score() : lockScore;
  const int saved = SavedProgress().LockScore();
  if (obstacles::BaseFinishObstacle* finish = finish_.get()) finish->Init(saved != 0 ? saved : maxScore);
}

void LevelBehaviour::HandleFlippers(const std::vector<Transform*>& transforms) {
  Observable<FlipperBehaviour*> connect = Observable<FlipperBehaviour*>::Empty();
  for (Transform* t : transforms) {
    FlipperBehaviour* flipper = t->gameObject().GetComponent<FlipperBehaviour>();
    if (flipper == nullptr) continue;
    std::optional<Observable<FlipperBehaviour*>> stream = flipper->ConnectFlipper();
    connect = connect.Concat(stream ? *stream : Observable<FlipperBehaviour*>::Empty());
  }
  flipperConnect_ = connect;
}

// ---- Coins -------------------------------------------------------------------------------------

void LevelBehaviour::HandleCoins(meta::LevelType levelType) {
  const wrapper::PloverGameConfig& config = wrapper::UniWrapper::GameConfig();
  const meta::UserPtr& user = meta::Db::Instance().User().Value();
  std::vector<Ref<obstacles::CoinObstacle>> pool;
  for (const auto& ref : coins)
    if (ref.get() != nullptr) pool.push_back(ref);
  const int limit = levelType == meta::LevelType::Bonus ? 6 : 3;
  // The level being played counts as one more than those completed. With 4 completed, playing is
  // 5: a configured first level of 5 switches the feature on and 6 does not, while 0 switches it
  // off altogether. Without a user, placed coins still appear if configured, but no big coin does.
  const int playing = user ? user->TotalCompleteLevels() + 1 : 0;
  const int bigFirst = config.show_bigcoins_first_level;
  const bool isBigCoin = bigFirst != 0 && user && playing >= bigFirst;
  const int coinsFirst = config.show_coins_on_level_first_level;
  const bool isCoinsOn = coinsFirst != 0 && (!user || playing >= coinsFirst);

  if (!isCoinsOn) {
    for (const auto& ref : pool)
      if (obstacles::CoinObstacle* coin = ref.get()) platform::engine::Destroy(coin->gameObject());
    // Emptied so that the hiding and showing below have nothing to do.
    pool.clear();
  } else if (isBigCoin && !pool.empty()) {
    // A level without placed coins has no big coin either.
    obstacles::CoinObstacle* big = corlune::extensions::CollectionExtensions::GetRandom(pool).get();
    // The big coin pays through takenBigCoin when it completes, not through coinCollision on each
    // hit; this mark is what makes SubscribeCoins leave it out.
    big->SetIsBig(true);
    Ref<LevelBehaviour> self(this);
    Ref<obstacles::CoinObstacle> bigRef(big);
    platform::engine::AddTo(big->CompleteStream().Subscribe([self, bigRef](const obstacles::CompleteWrapper&) {
      if (LevelBehaviour* me = self.get()) me->TakeBigCoin(bigRef.get());
    }),
                            *this);
  }

  // All coins start hidden, the big one included, and ShowPlacedCoins brings them back in pool
  // order.
  for (const auto& ref : pool)
    if (obstacles::CoinObstacle* coin = ref.get()) coin->gameObject().SetActive(false);
  // Not awaited, because it goes on during play as coins are taken; waiting for it would hold up
  // the end of Init.
  ShowPlacedCoins(std::move(pool), limit).Forget();
}

Task<> LevelBehaviour::ShowPlacedCoins(std::vector<Ref<obstacles::CoinObstacle>> pool, int limit) {
  const platform::tasks::CancellationToken token = GetCancellationTokenOnDestroy();
  struct Shown {
    Ref<obstacles::CoinObstacle> coin;
    // Shared with the coin's subscription, since entries are copied into the list and erased from
    // it while the callback may still write the flag.
    std::shared_ptr<bool> completed;
  };
  auto shown = std::make_shared<std::vector<Shown>>();
  for (const auto& next : pool) {
    // With a limit of 3 and five coins, the first three appear without a wait. The fourth waits
    // until one of those is completed or destroyed, and the fifth then waits in the same way.
    if (static_cast<int>(shown->size()) >= limit) {
      // Wait until a shown coin has been taken (or has gone with its object).
      std::function<bool()> anyTaken = [shown] {
        for (const Shown& s : *shown)
          if (s.coin.get() == nullptr || *s.completed) return true;
        return false;
      };
      Task<> taken = platform::tasks::WaitUntil(anyTaken, token);
      try {
        co_await taken;
      } catch (const platform::tasks::OperationCanceledError&) {
        // The level was destroyed while waiting, so the remaining coins are not shown.
        co_return;
      }
    }
    // Take out every coin that has been taken, from the end of the list.
    for (std::size_t i = shown->size(); i-- > 0;) {
      // Erasing shifts only the entries behind i, and those have already been checked, so going
      // backwards skips none.
      const obstacles::CoinObstacle* coin = (*shown)[i].coin.get();
      if (coin == nullptr || coin->IsDisposed()) shown->erase(shown->begin() + static_cast<std::ptrdiff_t>(i));
    }
    obstacles::CoinObstacle* coin = next.get();
    // A coin destroyed before its turn takes up no place under the limit.
    if (coin == nullptr) continue;
    Shown entry{next, std::make_shared<bool>(false)};
    // Bound to the coin and not to the level. If the coin goes without completing, the flag stays
    // false and the null check in anyTaken ends the wait instead.
    platform::engine::AddTo(coin->CompleteStream().Subscribe([flag = entry.completed](const obstacles::CompleteWrapper&) {
      *flag = true;
    }),
                            *coin);
    shown->push_back(entry);
    platform::engine::SceneObject& object = coin->gameObject();
    // Read before the scale is set to zero, because it is the tween's target; read afterwards, the
    // coin would stay at zero size.
    const Vector3 fullScale = object.transform().localScale();
    object.SetActive(true);
    object.transform().SetLocalScale(Vector3(0, 0, 0));
    constexpr float kCoinShowDuration = 0.5f;  // seconds a coin grows in as it appears
    // The link ends the tween together with the object, so a coin taken while still growing is not
    // scaled after its destruction.
    platform::tween::DOScale(object.transform(), fullScale, kCoinShowDuration).SetLink(object);
  }
}

void LevelBehaviour::TakeBigCoin(obstacles::CoinObstacle* bigCoin) {
  // The subscription holds only a Ref, which is empty if the coin has gone before its completion
  // is handled.
  if (bigCoin == nullptr) return;
  takenBigCoin.OnNext(
      CoinRewardWrapper(bigCoin->transform().position(), Vector2(0, 0), bigCoin->Score().Value(), false));
}

void LevelBehaviour::SubscribeCoins(const std::vector<obstacles::CoinObstacle*>& levelCoins) {
  Ref<LevelBehaviour> self(this);
  for (obstacles::CoinObstacle* coin : levelCoins) {
    // A coin that HandleCoins has marked for destruction still exists during this frame, so the
    // request is tested as well as the pointer.
    if (coin == nullptr || coin->destroyRequested() || coin->IsBig()) continue;
    platform::engine::AddTo(coin->CollisionStream().Subscribe([self](const obstacles::CollisionWrapper& hit) {
      LevelBehaviour* me = self.get();
      // A hit without an argument counts as 0 and brings no reward.
      const int value = hit.Argument().value_or(0);
      if (me == nullptr || value <= 0) return;
      // The reward is placed where the other party of the hit is, or at the origin when the hit
      // names none.
      const Vector3 at = hit.Other() != nullptr ? hit.Other()->position() : Vector3();
      me->coinCollision.OnNext(CoinRewardWrapper(at, Vector2(0, 0), value, false));
    }),
                            *this);
  }
}

void LevelBehaviour::HandleScoresChanceCoins() {
  // Chance and multiplier are read once and copied into each subscription, so a change to either
  // during play has no effect on this level. The two failures differ in weight: without a chance
  // value no target is subscribed, while without the player service only the multiplier is lost.
  float chance = 0;
  try {
    const meta::UserPtr& user = meta::Db::Instance().User().Value();
    chance = meta::UserExtensions::GetAbilityPercents(user.get(), AbilityTypes::CoinChance);
  } catch (const std::exception& error) {
    platform::core::Log::Error(std::string("Chance coins are off: no coin-chance value (") + error.what() + ").");
    return;
  }
  bool hasCoinMultiplier = false;
  try {
    hasCoinMultiplier = meta::ServicesFactory::GetService<meta::IUserService>().HasCoinMultiplier();
  } catch (const std::exception&) {
    hasCoinMultiplier = false;  // no player service: no multiplier
  }
  Ref<LevelBehaviour> self(this);
  for (obstacles::ScoreObstacle* target : ScoreObstacles()) {
    // Targets that are themselves coin rewards do not roll for further coins.
    if (dynamic_cast<obstacles::ICoinReward*>(target) != nullptr || !target->HasCoinChance()) continue;
    Ref<obstacles::ScoreObstacle> targetRef(target);
    platform::engine::AddTo(
        target->CollisionStream().Subscribe([self, targetRef, chance, hasCoinMultiplier](const obstacles::CollisionWrapper& hit) {
          LevelBehaviour* me = self.get();
          obstacles::ScoreObstacle* scored = targetRef.get();
          if (me == nullptr || scored == nullptr || !me->coinsObstacleSpawner) return;
          // Only a hit worth at least 1 rolls; a missing argument counts as 0.
          if (hit.Argument().value_or(0) < 1) return;
          const int count = me->coinsObstacleSpawner->RollChanceCoins(chance, hasCoinMultiplier);
          if (count > 0) me->coinsObstacleSpawner->CreateCoins(scored, count);
        }),
        *this);
  }
}

// ---- Balls -------------------------------------------------------------------------------------

void LevelBehaviour::HandlePlayers() {
  {
    // Both observers are in place before the first ball is added, so that Add already builds its
    // score, stuck and visibility subscriptions. Adding the ball first would leave it without them
    // until the next ball arrives.
    Ref<LevelBehaviour> self(this);
    platform::engine::AddTo(players.ObserveAdd().Subscribe([self](const platform::rx::CollectionAddEvent<PlayerRef>&) {
      if (LevelBehaviour* me = self.get()) me->OnAddedPlayer();
    }),
                            *this);
    platform::engine::AddTo(players.ObserveCountChanged().Subscribe([self](std::size_t) {
      if (LevelBehaviour* me = self.get()) me->OnPlayersCountChanged();
    }),
                            *this);
  }
  PlayerBehaviour* first = platform::engine::FindObjectOfType<PlayerBehaviour>();
  if (first == nullptr) return;
  players.Add(PlayerRef(first));
  // Restored after the Add, so the score subscriptions already exist when the saved score is
  // applied.
  first->InitPlayerScores(SavedProgress().PlayerScore());
  // Set outright, so the scene's first ball is the selected one at this point, visible or not.
  selectedPlayer.SetValue(PlayerRef(first));
}

void LevelBehaviour::HandleClones(const std::shared_ptr<CloneBooster>& cloneBooster) {
  if (!cloneBooster) return;
  Ref<LevelBehaviour> self(this);
  platform::engine::AddTo(cloneBooster->ClonesCreated().Subscribe([self](const std::vector<PlayerBehaviour*>& clones) {
    LevelBehaviour* me = self.get();
    if (me == nullptr) return;
    // Each Add runs the observers from HandlePlayers, so three clones rebuild the ball
    // subscriptions three times, the last time over all living balls.
    for (PlayerBehaviour* clone : clones)
      if (clone != nullptr) me->players.Add(PlayerRef(clone));
  }),
                          *this);
}

void LevelBehaviour::OnAddedPlayer() {
  // The old merge does not include the new ball. It is ended before the new one is built, or the
  // earlier balls would call SetSelected twice for each score change.
  playersObservable.Dispose();
  std::vector<Observable<Unit>> scores;
  for (PlayerBehaviour* ball : AlivePlayers()) scores.push_back(ball->Score().AsObservable().AsUnitObservable());
  Ref<LevelBehaviour> self(this);
  playersObservable = Observable<Unit>::Merge(std::move(scores)).Subscribe([self](const Unit&) {
    if (LevelBehaviour* me = self.get()) me->SetSelected();
  });
  platform::engine::AddTo(playersObservable, *this);
}

void LevelBehaviour::SetSelected() {
  const std::vector<PlayerBehaviour*> balls = AlivePlayers();
  if (balls.empty()) return;
  PlayerBehaviour* best = balls.front();
  // Starting at -1 lets a visible ball with score 0 win. The strict comparison keeps the earlier
  // ball on a tie: with a hidden ball at 9 and two visible ones at 4, the first of the two is
  // chosen. When no ball is visible, the first living one stays selected.
  int bestScore = -1;
  for (PlayerBehaviour* ball : balls) {
    const int score = ball->Score().Value();
    if (ball->IsVisible() && score > bestScore) {
      best = ball;
      bestScore = score;
    }
  }
  selectedPlayer.SetValue(PlayerRef(best));
}

void LevelBehaviour::OnPlayersCountChanged() {
  // Ends the subscriptions of the previous set of balls as a whole before a new group replaces
  // them, so no ball is watched twice.
  if (playersScoreDisposable) playersScoreDisposable->Dispose();
  auto group = std::make_shared<platform::rx::CompositeDisposable>();
  playersScoreDisposable = group;
  // Captures this particular group and not the member, which will point to a later group once the
  // count changes again.
  platform::engine::AddTo(Disposable::Create([group] { group->Dispose(); }), *this);

  Ref<LevelBehaviour> self(this);
  for (PlayerBehaviour* ball : AlivePlayers()) {
    PlayerRef ref(ball);
    group->Add(ball->Score().AsObservable().Subscribe([self](int) {
      LevelBehaviour* me = self.get();
      if (me == nullptr) return;
      const std::vector<PlayerBehaviour*> balls = me->AlivePlayers();
      // Whichever ball scored, the value reported is that of the first living ball, the same one
      // Score() follows.
      if (!balls.empty()) me->changeScore.OnNext(balls.front()->Score().Value());
    }));
    // Runs every frame for each ball; both handles are checked because either the level or the
    // ball may have gone since the last frame.
    group->Add(platform::rx::EveryUpdate().Subscribe([self, ref](std::int64_t) {
      LevelBehaviour* me = self.get();
      PlayerBehaviour* target = ref.get();
      if (me != nullptr && target != nullptr) me->DetectPlayerStuckOrTutorial(target);
    }));
    platform::render::MeshRenderer* mesh = ball->Mesh();
    // A ball without a mesh gets no visibility events, but its score and stuck checks have been
    // added above and stay active.
    if (mesh == nullptr) continue;
    LevelVisibilityEvents& events = LevelVisibilityEvents::Of(mesh->gameObject());
    group->Add(events.BecameInvisible().Subscribe([self, ref](const Unit&) {
      LevelBehaviour* me = self.get();
      PlayerBehaviour* target = ref.get();
      if (me == nullptr || target == nullptr || target->IsFreeze()) return;
      // Being out of the camera's sight is not enough: a ball still inside the current room's box
      // keeps its visibility. Without a current room the test is false, so the ball is marked
      // invisible.
      if (IsObjectInRoom(me->CurrentRoom(), XY(target->transform().position()))) return;
      target->ChangeVisibility(false, target, target->Constraints());
    }));
    // Coming back into sight needs no room check; only a frozen ball is left alone.
    group->Add(events.BecameVisible().Subscribe([ref](const Unit&) {
      PlayerBehaviour* target = ref.get();
      if (target == nullptr || target->IsFreeze()) return;
      target->ChangeVisibility(true, target, target->Constraints());
    }));
  }
}

std::vector<PlayerBehaviour*> LevelBehaviour::AlivePlayers() const {
  std::vector<PlayerBehaviour*> alive;
  for (const PlayerRef& ref : players)
    if (PlayerBehaviour* ball = ref.get()) alive.push_back(ball);
  return alive;
}

obstacles::IBall* LevelBehaviour::MainBall() const { return Player(); }

std::vector<obstacles::IBall*> LevelBehaviour::AliveBalls() const {
  const std::vector<PlayerBehaviour*> alive = AlivePlayers();
  // The range constructor converts each PlayerBehaviour pointer to its IBall base; the vector type
  // itself could not be converted.
  return std::vector<obstacles::IBall*>(alive.begin(), alive.end());
}

// ---- Streams and state -------------------------------------------------------------------------

Observable<ScoreData> LevelBehaviour::Score() const {
  Ref<const LevelBehaviour> self(this);
  // The function passed in runs for each subscriber, so every subscriber has its own last value
  // and its own check per frame.
  return Observable<ScoreData>::Create([self](std::shared_ptr<platform::rx::IObserver<ScoreData>> observer) {
    auto read = [self]() {
      const LevelBehaviour* me = self.get();
      if (me == nullptr) return ScoreData(0, 0);
      const std::vector<PlayerBehaviour*> balls = me->AlivePlayers();
      if (balls.empty()) return ScoreData(0, 0);
      return ScoreData(balls.front()->PreviousScore(), balls.front()->Score().Value());
    };
    // Sent at once and kept as the baseline, so the next emission comes only when the pair differs
    // from it.
    auto last = std::make_shared<ScoreData>(read());
    observer->OnNext(*last);
    return platform::rx::EveryUpdate().Subscribe([observer, last, read](std::int64_t) {
      // Sampling once per frame joins quick changes: a score that goes from 10 to 20 to 30 within
      // one frame is reported once, with 30 as the current value.
      const ScoreData now = read();
      if (now == *last) return;
      *last = now;
      observer->OnNext(now);
    });
  });
}

Disposable LevelBehaviour::Subscribe(std::shared_ptr<platform::rx::IObserver<obstacles::ScoreWrapper>> observer) {
  Ref<LevelBehaviour> self(this);
  // The maximum becomes known during set-up: announce (0, maximum) once, the first time it is.
  if (maxScore > 0) {
    observer->OnNext(obstacles::ScoreWrapper(0, maxScore));
  } else {
    // Held in shared storage so the callback can end the very subscription it is running in.
    auto watch = std::make_shared<Disposable>();
    *watch = platform::rx::EveryUpdate().Subscribe([self, observer, watch](std::int64_t) {
      LevelBehaviour* me = self.get();
      if (me == nullptr) {
        watch->Dispose();
        return;
      }
      if (me->maxScore <= 0) return;
      // Ended before the announcement goes out, so (0, maximum) is not sent again on the next
      // frame.
      watch->Dispose();
      observer->OnNext(obstacles::ScoreWrapper(0, me->maxScore));
    });
    platform::engine::AddTo(*watch, *this);
  }
  return Score()
      .Select([self](const ScoreData& data) {
        // The maximum is read at each emission and not captured, so reports sent before set-up
        // carry 0 and later ones the real value.
        const LevelBehaviour* me = self.get();
        return obstacles::ScoreWrapper(data.Current, me != nullptr ? me->maxScore : 0);
      })
      .Subscribe(observer);
}

platform::rx::ReadOnlyReactiveProperty<int> LevelBehaviour::LockScore() const {
  obstacles::BaseFinishObstacle* finish = finish_.get();
  // Throws instead of returning an empty property, so callers have to wait until Init has found
  // the finish.
  if (finish == nullptr) throw std::logic_error("LevelBehaviour::LockScore: the level has no finish (not set up)");
  return finish->Score().ToReadOnly();
}

void LevelBehaviour::SetLevelTouch(LevelTouchBehaviour* value) { levelTouch_ = value; }

void LevelBehaviour::SetCoreButton(obstacles::ScoreObstacle* value) {
  coreButton_ = value;
}

std::vector<obstacles::ScoreObstacle*> LevelBehaviour::ScoreObstacles() const {
  // Built anew on each call. The raw pointers hold only as long as the objects exist, so callers
  // should not keep the list across frames; Rooms() follows the same rule.
  std::vector<obstacles::ScoreObstacle*> alive;
  for (const auto& ref : scoreObstacles_)
    if (auto* target = ref.get()) alive.push_back(target);
  return alive;
}

std::vector<RoomBehaviour*> LevelBehaviour::Rooms() const {
  std::vector<RoomBehaviour*> alive;
  for (const auto& ref : rooms)
    if (RoomBehaviour* room = ref.get()) alive.push_back(room);
  return alive;
}

// Reaches only what was put into compositeDisposable. Subscriptions bound with AddTo, such as
// those of coins and balls, last until the component itself is destroyed.
void LevelBehaviour::Dispose() { compositeDisposable.Dispose(); }

}  // namespace game::level
