#pragma once
/// `TimerFinishObstacle`: a finish that shows the ball's score and ends the level when its
/// countdown runs out. Below a share of the start time the timer text swings its colour.

#include <limits>
#include <memory>
#include <string>

#include "core/obstacles/finishes/invisible_finish_obstacle.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/math/color.h"
#include "platform/render/text_mesh.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"
#include "corlune/tweening/tweeners.h"

namespace game::obstacles {

/// How the timer warns that time runs out.
struct TimerAnimationSettings {
  /// Played while the warning lasts (stopped and reset after it).
  platform::engine::Ref<corlune::tweening::BaseTweenerBehaviour> TimerTween;
  /// Share of the start time below which the warning starts.
  float StartAnimationPercents = 0.3f;
  /// Seconds of one colour swing of the timer text.
  float AnimationDuration = 0.5f;
  platform::math::Color StartColor = platform::math::Color::white();
  platform::math::Color EndColor = platform::math::Color::red();

  static void Fields(platform::engine::FieldList<TimerAnimationSettings>& f) {
    f("TimerTween", &TimerAnimationSettings::TimerTween);
    f("StartAnimationPercents", &TimerAnimationSettings::StartAnimationPercents);
    f("AnimationDuration", &TimerAnimationSettings::AnimationDuration);
    f("StartColor", &TimerAnimationSettings::StartColor);
    f("EndColor", &TimerAnimationSettings::EndColor);
  }
};

class TimerFinishObstacle : public BaseFinishObstacle, public IStartInitialized {
  TR_COMPONENT(TimerFinishObstacle, BaseFinishObstacle)

 public:
  using BaseFinishObstacle::Init;
  using BaseFinishObstacle::Subscribe;

  /// The timer text of `seconds` left: "mm:ss" (hours are not shown; nothing below 0).
  static std::string FormatTimer(float seconds);

  /// True once the countdown is at or below 0.
  bool IsComplete() const override;
  /// Level set-up: follows the ball's score, sets the countdown (the configured
  /// `level_duration_to_win`, or `duration` when that is not above 0) and hides the timer.
  void Init(int score) override;
  /// Start of play: shows the timer and starts the countdown.
  void Init(const InitializedWrapper& wrapper) override;
  /// The timer's own completion (the end of the countdown).
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) override;
  void Update() override;
  void OnDestroy() override;

  /// Seconds left (the largest float until set-up).
  platform::rx::ReactiveProperty<float>& CurrentTimer() { return currentTimer; }
  bool IsWarning() const { return warning_; }
  bool IsCounting() const { return counting_; }
  float StartOffset() const { return follow_.StartOffset(); }

  platform::engine::Ref<platform::engine::SceneObject> timerParent;
  platform::engine::Ref<platform::render::TextMesh> timerText;
  platform::engine::Ref<platform::render::TextMesh> currentScoreText;
  platform::engine::Ref<platform::engine::Transform> scoreBlock;
  TimerAnimationSettings animationSettings;
  /// Seconds of the countdown when the configuration gives none (its value is not above 0).
  float duration = 90;

  static void Fields(platform::engine::FieldList<TimerFinishObstacle>& f) {
    f("timerParent", &TimerFinishObstacle::timerParent);
    f("timerText", &TimerFinishObstacle::timerText);
    f("currentScoreText", &TimerFinishObstacle::currentScoreText);
    f("scoreBlock", &TimerFinishObstacle::scoreBlock);
    f("animationSettings", &TimerFinishObstacle::animationSettings);
    f("duration", &TimerFinishObstacle::duration);
  }

 protected:
  /// The finish shows the ball's score.
  void ApplyScore(int count, IBall* player) override;

  platform::rx::Subject<CompleteWrapper> complete;
  platform::tween::Tween preCompleteTextTween;
  platform::tween::Tween counterTween;
  platform::rx::ReactiveProperty<float> currentTimer{std::numeric_limits<float>::max()};

 private:
  void Complete();
  void StartPreCompleteAnimation();
  void StopPreCompleteAnimation();
  void WriteTimer();

  CameraFollowX follow_;
  float startTime_ = 0;
  bool started_ = false;   // start of play ran: the completion check runs every frame
  bool counting_ = false;  // the countdown and the warning trigger (stopped by the completion)
  bool warning_ = false;
  bool completed_ = false;
};

}  // namespace game::obstacles
