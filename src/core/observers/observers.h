#pragma once
/// What the rest of the game uses of the effect observers: the camera-shake stream and its
/// record, the floating score text, the combo display, the score counter's tween and the
/// refresh interface. The observers' own effects are built on these.

#include "utils/adapters/renew.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/render/text_mesh.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"

namespace game::observers {

/// One camera shake.
struct ShakeParameters {
  float Strength = 0.1f;
  int Vibrato = 10;
  float Randomness = 90;
  float Duration = 0.4f;  ///< seconds
  static void Fields(platform::engine::FieldList<ShakeParameters>& f) {
    f("Strength", &ShakeParameters::Strength);
    f("Vibrato", &ShakeParameters::Vibrato);
    f("Randomness", &ShakeParameters::Randomness);
    f("Duration", &ShakeParameters::Duration);
  }
};

/// Publishes a camera shake on the shared stream when a watched obstacle is hit.
class CameraShakeObserver : public platform::engine::Behaviour {
  TR_COMPONENT(CameraShakeObserver, platform::engine::Behaviour)

 public:
  /// The one process-wide shake stream shared by every camera-shake observer; never completed.
  static platform::rx::Observable<ShakeParameters> Shake();
  /// Publishes this observer's shake.
  void Publish() const;

  ShakeParameters parameters;  ///< this observer's shake
  static void Fields(platform::engine::FieldList<CameraShakeObserver>& f) {
    f("parameters", &CameraShakeObserver::parameters);
  }

 private:
  static platform::rx::Subject<ShakeParameters>& Stream();
};

/// Marks the component that redraws a score itself (the floating score text).
class IScoreView {
 public:
  virtual ~IScoreView() = default;
};

/// Shows the floating score text of an obstacle's hits.
class TextCollisionObserver : public platform::engine::Behaviour, public IScoreView {
  TR_COMPONENT(TextCollisionObserver, platform::engine::Behaviour)

 public:
  /// The transform the floating texts turn to face; none by default. Setting only stores it.
  platform::engine::Transform* LookTransform() const { return lookTransform_.get(); }
  void SetLookTransform(platform::engine::Transform* value) { lookTransform_ = value; }

  /// Writes "+score" (white) or "-|score|" (red) into the text and moves it up its own axis by
  /// speed × duration over `duration` in unscaled time, linked to the text's object.
  static platform::tween::Tween ShowAnimation(platform::render::TextMesh& text, int score, float speed, float duration);

 private:
  platform::engine::Ref<platform::engine::Transform> lookTransform_;
};

/// Shows a score target's combos; added by the target itself.
class ComboObserver : public platform::engine::Behaviour {
  TR_COMPONENT(ComboObserver, platform::engine::Behaviour)
};

/// The score display on a finish: counts its shown number to each new score.
class TextScoreDataObserver : public platform::engine::Behaviour {
  TR_COMPONENT(TextScoreDataObserver, platform::engine::Behaviour)

 public:
  /// The latest counter tween; none before the first.
  const platform::tween::Tween& Tweener() const { return tweener_; }
  void SetTweener(platform::tween::Tween value) { tweener_ = value; }

 private:
  platform::tween::Tween tweener_;
};

}  // namespace game::observers
