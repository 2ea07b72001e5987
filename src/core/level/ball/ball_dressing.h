#pragma once
/// What dresses the ball: the score renderer that counts its score text to the current score,
/// the fire look whose strength follows the player's speed ability, and a component that keeps
/// an object from turning.

#include <string>
#include <vector>

#include "meta/content_records.h"
#include "meta/read_only_user.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/render/gradient.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/rx/reactive_property.h"
#include "platform/tween/tween.h"

namespace game::level {

/// Writes a score into a text.
class BaseScoreRenderer {
 public:
  BaseScoreRenderer(platform::rx::ReadOnlyReactiveProperty<int> score, platform::render::TextMesh* text)
      : text(text), score(std::move(score)) {}
  virtual ~BaseScoreRenderer() = default;

  /// The score it shows.
  const platform::rx::ReadOnlyReactiveProperty<int>& Score() const { return score; }
  /// Redraws the text.
  virtual void Render() = 0;

 protected:
  platform::engine::Ref<platform::render::TextMesh> text;
  platform::rx::ReadOnlyReactiveProperty<int> score;
};

/// Counts the text from the number it shows to the score's current value.
class ScoreRenderer : public BaseScoreRenderer {
 public:
  /// Seconds a count takes.
  static constexpr float COUNTER_DURATION = 0.25f;

  using BaseScoreRenderer::BaseScoreRenderer;
  ~ScoreRenderer() override;

  /// Stops the running count where it is and counts from there to the current score.
  void Render() override;

  /// A count of `text` from the number it shows now (0 when it shows none, as "12K") to
  /// `endValue` over `duration` seconds of game time, writing each value rounded up.
  static platform::tween::Tween DoCounter(platform::render::TextMesh& text, float endValue, float duration);
  /// "25K" above 10000 (thousands cut toward zero), else the number as it stands.
  static std::string FormatValue(float v);
  /// The number a text shows, or 0 when it is not one number.
  static float ParseShown(const std::string& text);

  /// The running count (none before the first).
  const platform::tween::Tween& Tween() const { return tween; }

 private:
  platform::tween::Tween tween;
};

/// The fire look of a ball: a trail and a glow that grow with the player's speed ability.
class FireParticle : public platform::engine::Behaviour {
  TR_COMPONENT(FireParticle, platform::engine::Behaviour)

 public:
  /// Speed ability level above which the glow shows.
  static constexpr int kGlowLevel = 5;

  /// Hides the look until it is rendered.
  void Awake() override;

  /// Shows the look for the current player; nothing without a player record.
  void Render();
  /// Shows the look for `user` with the speed ability defined by `abilities`.
  void Render(const meta::ReadOnlyUser& user, const std::vector<meta::Ability>& abilities);
  /// Shows the look for a speed ability `level` with effect `value`.
  void Apply(int level, float value);

  /// The trail's alpha keys for an effect `value`: the first key (at its own time) carries
  /// `value` times the authored first alpha, the second stays as authored. A gradient with
  /// fewer than two keys keeps that many (none counts as one key of alpha 1 at time 0).
  static std::vector<platform::render::GradientAlphaKey> FireAlphaKeys(
      const std::vector<platform::render::GradientAlphaKey>& authored, float authoredFirstAlpha, float value);

  platform::engine::Ref<platform::render::TrailRenderer> trailRenderer;
  platform::engine::Ref<platform::render::ParticleSystem> glow;

  // The authored look, taken from the template before the first render, so a copy of a ball
  // whose look is already shown starts again from the template's values instead of its own.
  bool hasAuthoredLook = false;
  float authoredTrailAlpha = 1;

  static void Fields(platform::engine::FieldList<FireParticle>& f) {
    f("trailRenderer", &FireParticle::trailRenderer);
    f("glow", &FireParticle::glow);
    f("hasAuthoredLook", &FireParticle::hasAuthoredLook, platform::engine::FieldFlags::Hidden);
    f("authoredTrailAlpha", &FireParticle::authoredTrailAlpha, platform::engine::FieldFlags::Hidden);
  }

 private:
  void KeepAuthoredLook();
  bool rendering_ = false;
};

/// Keeps its object from turning: every frame its world rotation is set back to none.
class FreezeRotation : public platform::engine::Behaviour {
  TR_COMPONENT(FreezeRotation, platform::engine::Behaviour)

 public:
  void Update() override;
};

}  // namespace game::level
