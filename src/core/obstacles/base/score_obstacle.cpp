/*
 * Turns a ball's hit on a target into points. Collision takes the score that GetWrapper put on the
 * contact, multiplies it by the factor from TryCollectCombo, publishes the outcome on hitSubject
 * and then updates the ball. TryCollectCombo picks a counting style by the type that Start read
 * and sends combo hits out on their own stream first. The styles count in one shared state that
 * outlives targets and levels, so a hit on one target can finish a run begun on another. Styles 3
 * and 4 also slow game time through SlowMotion, which keeps a single ease running.
 */
#include "core/obstacles/base/score_obstacle.h"

#include <cmath>
#include <limits>

#include "core/table/combo_settings.h"
#include "core/observers/observers.h"
#include "meta/db.h"
#include "platform/core/log.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/tween/values.h"
#include "core/table/ad_break_flag.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::obstacles {

namespace rx = platform::rx;
using platform::engine::Time;

namespace {

/// The combo state of the whole process: one window, one progress, one ease of the time scale.
struct ComboState {
  rx::ReactiveProperty<int> countCollects{0};
  int countComboProgress = 0;
  // A stamp on the level clock, not a count: the window's start for styles 1 to 3, the last
  // counted hit for style 4.
  float collectTimes = 0;
  platform::tween::Tween timeScaleTween;
};

ComboState& State() {
  static ComboState state;
  return state;
}

/// A score times a factor, truncated toward zero and kept inside the range of int.
int TruncatedScore(double value) {
  // Converting NaN or an out-of-range double to int is undefined in C++, so those values are
  // caught before the cast. In range, 2.9 gives 2 and -2.9 gives -2.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::lowest())) return std::numeric_limits<int>::lowest();
  return static_cast<int>(value);
}

/// The level's clock: seconds since the level was loaded, in game time.
float Now() { return Time::timeSinceLevelLoad(); }

/// Whether the window stamped at `stamp` has run out at `now`. A stamp later than now was left
/// by a longer previous level (the clock restarts with each level): it counts as run out.
bool Lapsed(float now, float stamp, float window) { return now < stamp || now - stamp > window; }

/// A count from the settings that a division needs: at least 1, reported once when it is not.
int AtLeastOne(int value, const char* what, bool& reported) {
  // The flag belongs to the caller, so each setting is reported once on its own account while
  // every bad read still yields a usable divisor.
  if (value >= 1) return value;
  if (!reported) {
    reported = true;
    platform::core::Log::Error(std::string("Combo: ") + what + " is " + std::to_string(value) + "; 1 is used.");
  }
  return 1;
}

const meta::Settings& ContentSettings() {
  if (const auto& content = meta::Db::Instance().Content().Value()) return content->Settings();
  static const meta::Settings none;
  static bool reported = false;
  if (!reported) {
    reported = true;
    platform::core::Log::Error("Combo: no content is loaded; the combo uses empty settings.");
  }
  return none;
}

// The returned reference may point into the object held by `keep`, so the caller must let `keep`
// live as long as it uses the settings.
const level::VoskComboSettings& ComboSettings(std::shared_ptr<level::VoskComboSettings>& keep) {
  keep = level::VoskComboSettings::Instance();
  if (keep) return *keep;
  static const level::VoskComboSettings defaults;
  return defaults;
}

// Without a config manager the answer is the value of a default-built config, worked out once.
int ConfiguredComboType() {
  if (auto* config = wrapper::UniWrapper::ConfigManager()) return config->GetConfig().combo_type;
  static const int builtIn = wrapper::UniWrapperGameConfig().combo_type;
  return builtIn;
}

}  // namespace

void ScoreObstacle::Awake() {
  BaseCollisionTriggeredObstacle::Awake();
  // A score already published by OnAfterDeserialize must not be written again here, or a change
  // made to the property since then would be lost.
  if (!scoreTaken_) {
    scoreTaken_ = true;
    scoreProperty_.SetValue(score);
  }
}

void ScoreObstacle::OnAfterDeserialize() {
  BaseCollisionTriggeredObstacle::OnAfterDeserialize();
  scoreTaken_ = true;
  scoreProperty_.SetValue(score);
}

void ScoreObstacle::Start() {
  hasScoreRenderer = GetComponent<observers::IScoreView>() != nullptr;
  if (HasCombo() && GetComponent<observers::ComboObserver>() == nullptr) gameObject().AddComponent<observers::ComboObserver>();
  comboType_ = ConfiguredComboType();
  // Makes the first pair handed out after this read as no change, for example (10, 10) for a
  // target worth 10, instead of a jump from 0.
  previousValue = scoreProperty_.Value();
}

rx::Disposable ScoreObstacle::Subscribe(std::shared_ptr<rx::IObserver<CollisionWrapper>> observer) {
  return hitSubject.AsObservable().Subscribe(std::move(observer));
}

rx::Disposable ScoreObstacle::Subscribe(std::shared_ptr<rx::IObserver<level::ScoreData>> observer) {
  if (!observer) return rx::Disposable::Empty();
  return scoreProperty_.Subscribe([this, observer](const int& value) {
    level::ScoreData data(previousValue, value);
    previousValue = value;
    observer->OnNext(data);
  });
}

rx::Disposable ScoreObstacle::Subscribe(std::shared_ptr<rx::IObserver<ComboWrapper>> observer) {
  return combo.AsObservable().Subscribe(std::move(observer));
}

// The score is fixed on the record here, and Collision later reads it back through Argument().
CollisionWrapper ScoreObstacle::GetWrapper(const platform::physics::Collision* contact, platform::physics::Rigidbody* body) {
  return CollisionWrapper(scoreProperty_.Value(), BaseCollisionTriggeredObstacle::GetWrapper(contact, body));
}

void ScoreObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  if (!isCanCollision_) return;
  auto* ball = collisionData.Other();
  if (ball == nullptr) return;
  auto* renderer = ball->GetComponent<IScoreRenderer>();
  if (renderer == nullptr) return;

  // Runs only after the ball and its renderer are known, so contacts with anything else never
  // advance the shared count.
  const ComboResult result = TryCollectCombo(ball, collisionData.Collision());
  // With a score of 10 and a factor of 5 this is 50; a record without an argument adds 0.
  const int added = TruncatedScore(static_cast<double>(collisionData.Argument().value_or(0)) * result.Factor);
  // A combo hit is shown by the combo display, so its record carries no score.
  hitSubject.OnNext(CollisionWrapper(result.IsCombo ? std::nullopt : std::optional<int>(added), collisionData));
  renderer->UpdateScore(added, true);
  if (result.IsCombo || !hasScoreRenderer) renderer->RenderScore();
}

ScoreObstacle::ComboResult ScoreObstacle::TryCollectCombo(platform::engine::Transform* player,
                                                          const platform::physics::Collision* contact) {
  // A target outside the combo leaves the shared state alone: it neither extends nor breaks a run.
  if (!HasCombo()) return ComboResult{1, 1, false};
  ComboResult result;
  switch (comboType_) {
    case 1: result = SimpleCombo(); break;
    case 2: result = ComboWithProgress(); break;
    case 3: result = ComboWithProgressAndTimeScale(); break;
    case 4: result = VoskCombo(); break;
    default: result = ComboResult{1, 1, false}; break;
  }
  if (result.IsCombo) {
    const int comboScore = TruncatedScore(static_cast<double>(result.Factor) * scoreProperty_.Value());
    // The count is read after the style has run, so for style 1 it is already back at 0.
    combo.OnNext(ComboWrapper(player, &transform(), contact, comboScore, result.Progress, State().countCollects.Value(),
                              comboType_ == 4 && isTube));
  }
  return result;
}

ScoreObstacle::ComboResult ScoreObstacle::SimpleCombo() {
  auto& state = State();
  const float now = Now();
  // With hits at 10.0, 10.5 and 11.9 the third makes a combo. Were the third at 12.1, the window
  // of 2 seconds would have lapsed and that hit would count as the first of a new one.
  if (Lapsed(now, state.collectTimes, COLLECT_TIME_COMBO)) {
    state.countCollects.SetValue(0);
    state.collectTimes = now;
  }
  state.countCollects.SetValue(state.countCollects.Value() + 1);
  // A target worth nothing still adds to the count but cannot be the combo hit itself; the next
  // target with a positive score can.
  if (scoreProperty_.Value() > 0 && state.countCollects.Value() >= COUNT_COLLECTS_COMBO) {
    state.countCollects.SetValue(0);
    state.collectTimes = now;
    return ComboResult{ContentSettings().MaxScoreCombo(), 1, true};
  }
  return ComboResult{1, 1, false};
}

ScoreObstacle::ComboResult ScoreObstacle::ComboWithProgress() {
  // Unlike in SimpleCombo, a target worth less than 1 returns before the state is touched, so it
  // does not count at all.
  if (scoreProperty_.Value() < 1) return ComboResult{1, 0, false};
  auto& state = State();
  const auto& settings = ContentSettings();
  static bool reported = false;
  const int toMax = AtLeastOne(settings.CountComboToMax(), "countComboToMax", reported);
  const float now = Now();
  // Checked before counting, so the hit that fills the progress still reports 1 and the next one
  // starts over. With toMax at 4, hits 3 to 6 of a window report 0.25, 0.5, 0.75 and 1, and hit 7
  // counts as hit 1.
  if (state.countComboProgress >= toMax) {
    state.countComboProgress = 0;
    state.countCollects.SetValue(0);
    state.collectTimes = now;
  }
  // The window runs from its start, not from the last hit.
  if (Lapsed(now, state.collectTimes, settings.ScoreComboDampingSeconds())) {
    state.countCollects.SetValue(0);
    state.countComboProgress = 0;
    state.collectTimes = now;
  }
  state.countCollects.SetValue(state.countCollects.Value() + 1);
  // The count is not cleared by a combo hit, so every further hit in the same window is one too.
  if (state.countCollects.Value() < COUNT_COLLECTS_COMBO) return ComboResult{1, 1, false};
  state.countComboProgress += 1;
  return ComboResult{settings.MaxScoreCombo(), static_cast<float>(state.countComboProgress) / static_cast<float>(toMax),
                     true};
}

ScoreObstacle::ComboResult ScoreObstacle::ComboWithProgressAndTimeScale() {
  const ComboResult result = ComboWithProgress();
  if (result.IsCombo) SlowMotion(result.Progress);
  return result;
}

ScoreObstacle::ComboResult ScoreObstacle::VoskCombo() {
  if (scoreProperty_.Value() < 1) return ComboResult{1, 0, false};
  std::shared_ptr<level::VoskComboSettings> keep;
  const auto& settings = ComboSettings(keep);
  auto& state = State();
  const float now = Now();
  // The window runs from the last hit.
  if (Lapsed(now, state.collectTimes, settings.ScoreComboDampingSeconds())) state.countCollects.SetValue(0);
  state.countCollects.SetValue(state.countCollects.Value() + 1);
  // Stamped on each counted hit, so a run lasts as long as no gap exceeds the window, however long
  // it is in total.
  state.collectTimes = now;
  if (state.countCollects.Value() >= settings.BouncesCountForStartCombo()) {
    static bool reported = false;
    const int forMax = AtLeastOne(settings.BouncesCountForMaxCombo(), "bouncesCountForMaxCombo", reported);
    // Not capped here: with 10 bounces for the maximum, hit 3 gives 0.3 and hit 12 gives 1.2.
    const float progress = static_cast<float>(state.countCollects.Value()) / static_cast<float>(forMax);
    SlowMotion(progress);
    return ComboResult{settings.ComboScoreMultiplier(), progress, true};
  }
  return ComboResult{1, 0, false};
}

void ScoreObstacle::SlowMotion(float progress) {
  const auto& settings = ContentSettings();
  // At progress 0.25 and a maximum combo scale of 0.5 the time scale becomes 0.875. During an
  // advertisement break it is left as it is, though the ease below is still set up.
  if (!AdBreakFlag().Value()) {
    Time::SetTimeScale(platform::math::Mathf::Lerp(1.0f, settings.MaxComboTimeScale(), progress));
  }
  auto& state = State();
  // The earlier ease goes first, or two would write the time scale at once; each combo hit thus
  // restarts the delay.
  state.timeScaleTween.Kill(false);
  const float duration = std::max(0.0f, settings.TimeScaleComboDampingSeconds());
  const float delay = std::max(0.0f, settings.ScoreComboDampingSeconds());
  // Runs in unscaled time because the slowed clock would otherwise stretch the delay and the ease
  // themselves.
  state.timeScaleTween = platform::tween::To([] { return Time::timeScale(); }, [](float value) { SetTimeScaleValue(value); },
                                             1.0f, duration)
                             .SetDelay(delay)
                             .SetUpdate(platform::tween::UpdateLane::Unscaled);
}

void ScoreObstacle::SetTimeScaleValue(float value) {
  if (AdBreakFlag().Value()) {
    // Kills the very ease that is calling; it does not resume after the break, and a later combo
    // hit has to start another.
    State().timeScaleTween.Kill(false);
    return;
  }
  Time::SetTimeScale(value);
}

rx::ReactiveProperty<int>& ScoreObstacle::CountCollects() { return State().countCollects; }
int ScoreObstacle::CountComboProgress() { return State().countComboProgress; }
float ScoreObstacle::CollectTimes() { return State().collectTimes; }
const platform::tween::Tween& ScoreObstacle::TimeScaleTween() { return State().timeScaleTween; }

// The time scale itself is not written here.
void ScoreObstacle::ResetComboState() {
  auto& state = State();
  state.timeScaleTween.Kill(false);
  state.timeScaleTween = platform::tween::Tween();
  state.countCollects.SetValue(0);
  state.countComboProgress = 0;
  state.collectTimes = 0;
}

}  // namespace game::obstacles
