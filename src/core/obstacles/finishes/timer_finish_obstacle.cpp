/*
 * Runs a finish in two steps: level set-up loads the countdown and hides the timer, and start of
 * play shows it and lets `Update` count down. The value set at set-up becomes the reference for
 * the warning, so set-up has to come before start of play. Each frame lowers `currentTimer`,
 * rewrites the text, may start the warning and then tests for completion. Completion stops the
 * warning and notifies the subscribers of `complete`. The ball's score takes a separate path
 * through `ApplyScore` and does not affect the countdown.
 */
#include "core/obstacles/finishes/timer_finish_obstacle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/tween/values.h"
#include "utils/helpers/reactive_extensions.h"
#include "utils/helpers/tween_extensions.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::obstacles {

namespace engine = platform::engine;

namespace {

// Without a config manager, the default held by a fresh `PloverGameConfig` is used, so `Init` has
// a single fallback to deal with.
int ConfiguredDuration() {
  if (wrapper::IConfigManager* manager = wrapper::UniWrapper::ConfigManager())
    return manager->GetConfig().level_duration_to_win;
  return wrapper::PloverGameConfig{}.level_duration_to_win;
}

}  // namespace

std::string TimerFinishObstacle::FormatTimer(float seconds) {
  // Whole milliseconds first, as a time span holds them; then whole minutes and seconds.
  const long long millis = seconds > 0 ? std::llround(static_cast<double>(seconds) * 1000.0) : 0;
  // Rounding to milliseconds comes before the cut to whole seconds: 89.9996 s becomes 90000 ms and
  // shows "01:30", while 89.4 s shows "01:29".
  const long long totalSeconds = millis / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld", (totalSeconds / 60) % 60, totalSeconds % 60);
  return text;
}

namespace {
std::string SecondsText(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
  return text;
}
}  // namespace

bool TimerFinishObstacle::IsComplete() const { return currentTimer.Value() <= 0; }

void TimerFinishObstacle::Init(int) {
  finish_helpers::FollowBallScore(*this);
  float seconds = static_cast<float>(ConfiguredDuration());
  if (seconds <= 0) {
    platform::core::Log::Warning("TimerFinishObstacle on '" + name() +
                                 "': the configuration gives no level_duration_to_win; the countdown takes the "
                                 "finish's duration of " +
                                 SecondsText(duration) + " s.");
    seconds = duration;
  }
  currentTimer.SetValue(seconds);
  if (auto* parent = timerParent.get()) parent->SetActive(false);
  // Clears any score left in the property, so play starts from 0.
  Score().SetValue(0);
  WriteTimer();
}

void TimerFinishObstacle::Init(const InitializedWrapper& wrapper) {
  // A repeated start of play is ignored; otherwise `startTime_` would be taken from a countdown
  // already part way down, and the warning would come late.
  if (started_) return;
  if (auto* parent = timerParent.get()) parent->SetActive(true);
  if (auto* text = currentScoreText.get()) {
    text->SetEnabled(true);
    text->SetText("0");
  }
  startTime_ = currentTimer.Value();
  started_ = true;
  counting_ = true;
  platform::render::Camera* camera = wrapper.Camera();
  // The wrapper may carry no camera; one found in the scene then serves the score block's
  // follower.
  if (camera == nullptr) camera = engine::FindObjectOfType<platform::render::Camera>();
  follow_.Begin(scoreBlock.get(), camera);
}

platform::rx::Disposable TimerFinishObstacle::Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) {
  return complete.AsObservable().Subscribe(std::move(observer));
}

void TimerFinishObstacle::Update() {
  BaseFinishObstacle::Update();
  if (started_ && counting_) {
    // The last step may go below 0: 0.01 s left minus a 0.02 s frame gives -0.01, shown as "00:00"
    // and completed in this same frame by the check further down.
    currentTimer.SetValue(currentTimer.Value() - engine::Time::deltaTime());
    WriteTimer();
    // With a start time of 90 s and a share of 0.3, the warning begins once less than 27 s are
    // left. `warning_` is not cleared again, so it begins once.
    if (!warning_ && currentTimer.Value() < startTime_ * animationSettings.StartAnimationPercents)
      StartPreCompleteAnimation();
  }
  if (started_ && !completed_ && IsComplete()) Complete();
  follow_.Update();
}

void TimerFinishObstacle::OnDestroy() {
  preCompleteTextTween.Kill();
  counterTween.Kill();
}

void TimerFinishObstacle::Complete() {
  // The flags are set before subscribers are told, so `Update` neither counts on nor completes a
  // second time.
  completed_ = true;
  counting_ = false;
  StopPreCompleteAnimation();
  complete.OnNext(CompleteWrapper{});
}

void TimerFinishObstacle::StartPreCompleteAnimation() {
  warning_ = true;
  if (auto* tweener = animationSettings.TimerTween.get()) tweener->Animate();
  auto* text = timerText.get();
  if (text == nullptr) return;
  text->SetColor(animationSettings.StartColor);
  // The tween's callbacks hold a `Ref` instead of the raw pointer, so they can tell when the text
  // has gone and then skip the write or give the start colour.
  engine::Ref<platform::render::TextMesh> ref(text);
  const platform::math::Color fallback = animationSettings.StartColor;
  preCompleteTextTween =
      platform::tween::To([ref, fallback] { return ref.get() != nullptr ? ref.get()->color() : fallback; },
                          [ref](const platform::math::Color& c) {
                            if (auto* t = ref.get()) t->SetColor(c);
                          },
                          animationSettings.EndColor, animationSettings.AnimationDuration)
          .SetLoops(-1, platform::tween::LoopType::Yoyo)
          .SetLink(gameObject());
}

void TimerFinishObstacle::StopPreCompleteAnimation() {
  if (auto* tweener = animationSettings.TimerTween.get()) tweener->Stop(true);
  preCompleteTextTween.Kill();
  if (auto* parent = timerParent.get()) parent->SetActive(false);
}

void TimerFinishObstacle::WriteTimer() {
  if (auto* text = timerText.get()) text->SetText(FormatTimer(currentTimer.Value()));
}

void TimerFinishObstacle::ApplyScore(int count, IBall*) {
  const int shown = std::abs(count);
  Score().SetValue(shown);
  // The running counter has to end before a new one starts, or two tweens would write different
  // numbers into the same text.
  counterTween.Kill();
  if (auto* text = currentScoreText.get())
    counterTween = utils::TweenExtensions::DoCounter(*text, static_cast<float>(shown), 0.5f).SetLink(gameObject());
}

}  // namespace game::obstacles
