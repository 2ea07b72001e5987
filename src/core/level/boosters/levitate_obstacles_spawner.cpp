/*
 * Spawns floating bubbles in the current room on up to two timers, one for mega score bubbles and
 * one for booster bubbles. Init stores the wrapper, loads the asset and starts the timers the
 * configuration allows. A tick checks how many bubbles of its kind are alive, settles on an entry,
 * asks FreePosition for a place and calls Spawn, which records the bubble and subscribes to its
 * destruction to remove it again. The lists are keyed by the addresses of the asset's wrappers, so
 * the same asset must stay loaded while they are used.
 */
#include "core/level/boosters/levitate_obstacles_spawner.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "core/level/ball/ball.h"
#include "core/level/boosters/launch_to_finish_booster.h"
#include "core/table/room_behaviour.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/variants/levitate_score.h"
#include "meta/content_extensions.h"
#include "meta/db.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/streams.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/rx/time_sources.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::level {

namespace engine = platform::engine;
using platform::math::Vector3;

namespace {

constexpr int kBoosterBubblesState = 2;  ///< `boosters_state` with which boosters come as bubbles
constexpr float kBubbleZ = -0.5f;


/// The level number being played: completed levels + 1 (1 without a player record).
int CurrentLevelNumber() {
  const auto& user = meta::Db::Instance().User().Value();
  return (user ? user->TotalCompleteLevels() : 0) + 1;
}

/// True when the template's root carries a component of type T (or of a type derived from it).
template <class T>
bool TemplateCarries(const std::shared_ptr<engine::Template>& bubble) {
  if (!bubble) return false;
  try {
    // Reads the template's component list as data, so a bubble can be judged without being
    // created. A missing list, or one that is not an array, counts as no match.
    const auto& root = bubble->root();
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return false;
    for (const auto& component : *components) {
      const auto type = component.find("type");
      if (type == component.end() || !type->is_string()) continue;
      // Climbs from the component's type through its bases, so a derived type matches T; a name
      // the registry does not know gives null and is passed over.
      for (const engine::TypeInfo* info = engine::TypeRegistry::Find(type->template get<std::string>()); info != nullptr;
           info = info->base)
        if (info == &T::StaticType()) return true;
    }
  } catch (const std::exception& error) {
    platform::core::Log::Error(std::string("LevitateObstaclesSpawner: a bubble template cannot be read: ") + error.what());
  }
  return false;
}

/// A timer period from the configuration, kept to a usable value.
float Period(float configured, const char* key) {
  // A NaN fails this comparison as well and ends up with the minimum period.
  if (configured >= LevitateObstaclesSpawner::kMinPeriod) return configured;
  platform::core::Log::Warning(std::string("LevitateObstaclesSpawner: ") + key + " " + std::to_string(configured) +
                               " is too short; the bubbles come every " +
                               std::to_string(LevitateObstaclesSpawner::kMinPeriod) + " s instead.");
  return LevitateObstaclesSpawner::kMinPeriod;
}

}  // namespace

void LevitateObstaclesSpawner::Init(SpawnerInitWrapper wrapper) {
  wrapper_ = std::move(wrapper);
  spawnerAsset = engine::Resources::Load<LevitateObstaclesSpawnerAsset>(LevitateObstaclesSpawnerAsset::kResourcePath);
  if (!spawnerAsset) return;

  const wrapper::PloverGameConfig& config = wrapper::UniWrapper::GameConfig();
  // The callbacks hold a handle and check it, so a tick that comes after the spawner is gone does
  // nothing.
  engine::Ref<LevitateObstaclesSpawner> self(this);
  const int firstLevel = config.show_bubble_first_level;
  // The level must be greater than the setting: 5 starts mega score bubbles at level 6, and 0
  // turns them off.
  if (firstLevel != 0 && firstLevel < CurrentLevelNumber()) {
    obstacles[&spawnerAsset->MegaScoreWrapper];
    const float period = Period(config.show_bubble_delay, "show_bubble_delay");
    engine::AddTo(platform::rx::Interval(period).Subscribe([self](std::int64_t) {
      if (LevitateObstaclesSpawner* me = self.get()) me->TickMegaScore();
    }),
                  *this);
  }
  if (config.boosters_state == kBoosterBubblesState) {
    obstacles[&spawnerAsset->BoosterWrapper];
    const float period = Period(config.show_booster_delay, "show_booster_delay");
    engine::AddTo(platform::rx::Interval(period).Subscribe([self](std::int64_t) {
      if (LevitateObstaclesSpawner* me = self.get()) me->TickBooster();
    }),
                  *this);
  }
}

// Skips dead handles, so the count is right even before the destruction callback has trimmed the
// list; a kind without a list yields none.
std::vector<game::obstacles::LevitateScore*> LevitateObstaclesSpawner::LiveBubbles(const LevelSpawnWrapper& kind) const {
  std::vector<game::obstacles::LevitateScore*> live;
  const auto found = obstacles.find(&kind);
  if (found == obstacles.end()) return live;
  for (const auto& bubble : found->second)
    if (game::obstacles::LevitateScore* alive = bubble.get()) live.push_back(alive);
  return live;
}

void LevitateObstaclesSpawner::TickMegaScore() {
  if (!spawnerAsset) return;
  const LevelSpawnWrapper& kind = spawnerAsset->MegaScoreWrapper;
  // Mega score bubbles use the first entry alone, without weights. A reached MaxCount, an absent
  // room or no free place skips the tick, and the next one tries again.
  if (static_cast<int>(LiveBubbles(kind).size()) >= kind.MaxCount || kind.ObstacleWrapper.empty()) return;
  RoomBehaviour* room = wrapper_.CurrentRoomFunc ? wrapper_.CurrentRoomFunc() : nullptr;
  if (room == nullptr) return;
  if (const std::optional<Vector3> position = FreePosition(*room)) Spawn(kind.ObstacleWrapper.front(), kind, *position);
}

void LevitateObstaclesSpawner::TickBooster() {
  if (!spawnerAsset) return;
  const LevelSpawnWrapper& kind = spawnerAsset->BoosterWrapper;
  if (static_cast<int>(LiveBubbles(kind).size()) >= kind.MaxCount) return;
  // ChooseBoosterBubble adds its own limit of one live bubble, so a MaxCount of 3 still gives one
  // at a time, while 0 stops them. An entry reporting IsNone can win the draw, and its weight then
  // acts as the chance of a tick without a bubble.
  const std::optional<ObstacleWrapper> chosen = ChooseBoosterBubble();
  if (!chosen || chosen->IsNone()) return;
  RoomBehaviour* room = wrapper_.CurrentRoomFunc ? wrapper_.CurrentRoomFunc() : nullptr;
  if (room == nullptr) return;
  if (const std::optional<Vector3> position = FreePosition(*room)) Spawn(*chosen, kind, *position);
}

bool LevitateObstaclesSpawner::IsOffered(const ObstacleWrapper& entry) const {
  // Entries whose template carries no booster bubble, including those with no template, are
  // candidates at once; the booster checks below do not concern them.
  if (!TemplateCarries<game::obstacles::LevitateBoosterObstacle>(entry.LevitateObstacleTemplate)) return true;
  const std::shared_ptr<BaseBooster>& booster = entry.Booster;
  if (!booster) return false;

  const auto& content = meta::Db::Instance().Content().Value();
  if (!content) return false;
  const auto& boosters = content->Boosters();
  // The booster needs a record with its id in the content and must be unlocked at the current
  // level; if either is lacking, the entry stays out of the draw.
  const auto record = std::find_if(boosters.begin(), boosters.end(),
                                   [&booster](const meta::Booster& b) { return b.Id() == booster->Id(); });
  if (record == boosters.end()) return false;
  if (!meta::ContentExtensions::IsBoosterUnlocked(*record, CurrentLevelNumber())) return false;

  if (dynamic_cast<const LaunchToFinishBooster*>(booster.get()) == nullptr) return true;
  // Offered late only: once the finish has lost 70 % of its maximum or the ball holds as much.
  // Compared in whole numbers so neither side is truncated.
  const std::int64_t max = wrapper_.FinishMaxScore;
  game::obstacles::BaseFinishObstacle* finish = wrapper_.FinishObstacle.get();
  const std::int64_t remaining = finish != nullptr ? finish->Score().Value() : max;
  PlayerBehaviour* selected = wrapper_.SelectedPlayer.Value().get();
  const std::int64_t ballScore = selected != nullptr ? selected->Score().Value() : 0;
  // With a share of 7 tenths and a maximum of 15 the bar is 105: a loss of 10 gives 100 and fails,
  // 11 gives 110 and passes. The 64-bit operands keep the products from overflowing.
  const bool finishLost = (max - remaining) * 10 >= max * kLaunchShareTenths;
  const bool ballHolds = ballScore * 10 >= max * kLaunchShareTenths;
  return finishLost || ballHolds;
}

std::vector<ObstacleWrapper> LevitateObstaclesSpawner::BoosterCandidates() const {
  std::vector<ObstacleWrapper> candidates;
  if (!spawnerAsset) return candidates;
  for (const ObstacleWrapper& entry : spawnerAsset->BoosterWrapper.ObstacleWrapper)
    if (IsOffered(entry)) candidates.push_back(entry);
  return candidates;
}

std::optional<ObstacleWrapper> LevitateObstaclesSpawner::ChooseBoosterBubble() const {
  if (!spawnerAsset) return std::nullopt;
  // At most one booster bubble floats at a time, whatever the asset's count says.
  if (!LiveBubbles(spawnerAsset->BoosterWrapper).empty()) return std::nullopt;
  try {
    return ChooseWeighted(BoosterCandidates(), platform::math::Random::Range(0.0f, 1.0f));
  } catch (const std::exception& error) {
    platform::core::Log::Error(std::string("LevitateObstaclesSpawner: no booster bubble chosen: ") + error.what());
    return std::nullopt;
  }
}

// Picks an entry with a chance in proportion to its weight: r scales to a point on the total, and
// the first running sum to reach it wins. Weights 5, 1 and 4 sort to 1, 4, 5 with total 10; r =
// 0.3 aims at 3, the sums run 1, 5, and the entry of weight 4 is returned.
std::optional<ObstacleWrapper> LevitateObstaclesSpawner::ChooseWeighted(const std::vector<ObstacleWrapper>& candidates,
                                                                        float r) {
  if (candidates.empty()) return std::nullopt;
  std::vector<ObstacleWrapper> sorted = candidates;
  // Stable, so entries of equal weight keep their order and the same r gives the same entry.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ObstacleWrapper& a, const ObstacleWrapper& b) { return a.Weight < b.Weight; });
  float total = 0;
  for (const ObstacleWrapper& entry : sorted) total += entry.Weight;
  const float aim = r * total;
  float sum = 0;
  for (const ObstacleWrapper& entry : sorted) {
    sum += entry.Weight;
    if (sum >= aim) return entry;
  }
  // Reached when no sum meets the aim, as with an r above 1; the lightest entry is then returned.
  return sorted.front();
}

std::optional<Vector3> LevitateObstaclesSpawner::FreePosition(const RoomBehaviour& room) const {
  const Vector3 centre = room.transform().position();
  const Vector3 size = room.Size();
  const std::vector<PlayerBehaviour*> balls = wrapper_.Players ? wrapper_.Players() : std::vector<PlayerBehaviour*>();
  for (int draw = 0; draw < kMaxPositionDraws; ++draw) {
    // Clamping keeps the point out of the outer fifth on each side: at centre 0 and width 10, x
    // stays between -3 and 3. Draws below 0.2 or above 0.8 land exactly on those limits.
    const float u = platform::math::Mathf::Clamp(platform::math::Random::Range(0.0f, 1.0f), 0.2f, 0.8f);
    const float v = platform::math::Mathf::Clamp(platform::math::Random::Range(0.0f, 1.0f), 0.2f, 0.8f);
    const Vector3 point(centre.x - size.x / 2 + size.x * u, centre.y - size.y / 2 + size.y * v, kBubbleZ);
    const bool onBall = std::any_of(balls.begin(), balls.end(), [&point](PlayerBehaviour* ball) {
      const platform::physics::Collider* collider = ball != nullptr ? ball->Collider() : nullptr;
      return collider != nullptr && collider->bounds().Contains(point);
    });
    if (!onBall) return point;
  }
  // A room crowded with balls: this tick spawns nothing rather than drawing for ever.
  platform::core::Log::Warning("LevitateObstaclesSpawner: no free place for a bubble in the room " + room.name() +
                               "; none spawned at this tick.");
  return std::nullopt;
}

void LevitateObstaclesSpawner::Spawn(const ObstacleWrapper& entry, const LevelSpawnWrapper& kind, const Vector3& position) {
  if (!entry.LevitateObstacleTemplate) {
    platform::core::Log::Error("LevitateObstaclesSpawner: a bubble entry of \"Level/Spawner\" has no template.");
    return;
  }
  engine::SceneObject* made =
      engine::Instantiate(*entry.LevitateObstacleTemplate, position, platform::math::Quaternion::identity());
  if (made == nullptr) return;
  // Looked up by the common base, then told apart by the casts below. An object without it is
  // destroyed, so no untracked one stays in the room.
  auto* bubble = made->GetComponent<game::obstacles::LevitateScore>();
  if (bubble == nullptr) {
    platform::core::Log::Error("LevitateObstaclesSpawner: the template " + entry.LevitateObstacleTemplate->path() +
                               " is not a bubble.");
    engine::Destroy(made);
    return;
  }

  if (auto* mega = dynamic_cast<game::obstacles::MegaScore*>(bubble)) {
    mega->Init(game::obstacles::InitializedWrapper(wrapper_.FinishMaxScore, nullptr));
  } else if (auto* boosterBubble = dynamic_cast<game::obstacles::LevitateBoosterObstacle*>(bubble)) {
    if (entry.Booster) boosterBubble->SetBooster(entry.Booster);
    engine::Ref<LevitateObstaclesSpawner> self(this);
    // This subscription ends with the bubble, while the destruction watch below is bound to the
    // spawner, whose list it has to trim.
    engine::AddTo(boosterBubble->Taken().Subscribe([self](const game::obstacles::LevitateBoosterWrapper& taken) {
      if (LevitateObstaclesSpawner* me = self.get()) me->takenBooster.OnNext(taken);
    }),
                  *made);
  }

  auto& list = obstacles[&kind];
  list.emplace_back(bubble);
  engine::Ref<LevitateObstaclesSpawner> self(this);
  engine::Ref<game::obstacles::LevitateScore> watched(bubble);
  const LevelSpawnWrapper* key = &kind;
  engine::AddTo(engine::OnDestroyAsObservable(*made).Take(1).Subscribe([self, watched, key](const platform::rx::Unit&) {
    LevitateObstaclesSpawner* me = self.get();
    if (me == nullptr) return;
    auto found = me->obstacles.find(key);
    if (found == me->obstacles.end()) return;
    auto& bubbles = found->second;
    // Compares with watched as well as testing alive, so the bubble is removed whether or not its
    // handle already reads as dead; other dead handles go in the same sweep.
    bubbles.erase(std::remove_if(bubbles.begin(), bubbles.end(),
                                 [&watched](const engine::Ref<game::obstacles::LevitateScore>& b) {
                                   return b == watched || !b.alive();
                                 }),
                  bubbles.end());
  }),
                *this);
}

}  // namespace game::level
