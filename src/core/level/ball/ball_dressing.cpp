/*
 * Turns the ball's score and the player's speed ability into what is seen on the ball. A score
 * render stops the running count, reads the start number back from the text itself and starts a
 * tween that rewrites the text until it reaches the current score. The fire look takes ability
 * level and percent from the user record, activates its object, then sets glow and trail alpha
 * from the authored values. A separate component resets its object's world rotation every frame.
 */
#include "core/level/ball/ball_dressing.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

#include "meta/db.h"
#include "meta/user_extensions.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/math/math.h"
#include "platform/tween/values.h"
#include "wrapper/ability_types.h"

namespace game::level {

// ---------------------------------------------------------------------------------------------
// ScoreRenderer

ScoreRenderer::~ScoreRenderer() { tween.Kill(); }

// The old count is killed before the text is looked up, so it also ends when the text is gone, and
// two counts of this renderer never write to one text.
void ScoreRenderer::Render() {
  tween.Kill();
  auto* shown = text.get();
  if (shown == nullptr) return;
  tween = DoCounter(*shown, static_cast<float>(score.Value()), COUNTER_DURATION);
}

float ScoreRenderer::ParseShown(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  // `from_chars` takes a minus sign but no plus, so a text such as "+5" needs its sign skipped to
  // read as 5.
  if (first < last && *first == '+') ++first;
  float value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // The whole remainder must be a number: "12K" stops at the K and gives 0. The finite check is
  // needed because `from_chars` also accepts "inf" and "nan".
  if (error != std::errc() || end != last || !std::isfinite(value)) return 0;
  return value;
}

std::string ScoreRenderer::FormatValue(float v) {
  // Exactly 10000 is still written in full, while 10999 becomes "10K".
  if (v > 10000) return std::to_string(static_cast<long long>(std::trunc(v / 1000))) + "K";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

platform::tween::Tween ScoreRenderer::DoCounter(platform::render::TextMesh& text, float endValue, float duration) {
  const float start = ParseShown(text.text());
  platform::engine::Ref<platform::render::TextMesh> target(&text);
  // Getter and setter share this unrounded value. At 3.2 the text shows "4", but the tween still
  // reads back 3.2.
  auto current = std::make_shared<float>(start);
  return platform::tween::To(
             [current] { return *current; },
             [current, target](float value) {
               *current = value;
               if (auto* t = target.get()) t->SetText(FormatValue(std::ceil(value)));
             },
             endValue, duration)
      .SetLink(text.gameObject());
}

// ---------------------------------------------------------------------------------------------
// FireParticle

void FireParticle::Awake() {
  KeepAuthoredLook();
  // Rendering activates the object, which wakes it the first time: that must not hide it again.
  if (!rendering_) gameObject().SetActive(false);
}

void FireParticle::KeepAuthoredLook() {
  if (hasAuthoredLook) return;
  const auto* trail = trailRenderer.get();
  authoredTrailAlpha = trail != nullptr && !trail->colorGradient.alphaKeys.empty()
                           ? trail->colorGradient.alphaKeys.front().alpha
                           : 1.0f;
  // Later calls must not read the trail again, because `Apply` overwrites its first alpha. With an
  // authored 0.8 and a value of 0.5, each render gives 0.4; rereading would give 0.2 the second
  // time.
  hasAuthoredLook = true;
}

void FireParticle::Render() {
  auto& db = meta::Db::Instance();
  const meta::UserPtr user = db.User().Value();
  if (!user) return;
  static const std::vector<meta::Ability> kNoAbilities;
  const meta::ContentPtr content = db.Content().Value();
  Render(*user, content ? content->Abilities() : kNoAbilities);
}

void FireParticle::Render(const meta::ReadOnlyUser& user, const std::vector<meta::Ability>& abilities) {
  const int level = meta::UserExtensions::GetAbilityLevel(&user, AbilityTypes::Speed);
  const float value = meta::UserExtensions::GetAbilityPercents(&user, AbilityTypes::Speed, abilities);
  Apply(level, value);
}

std::vector<platform::render::GradientAlphaKey> FireParticle::FireAlphaKeys(
    const std::vector<platform::render::GradientAlphaKey>& authored, float authoredFirstAlpha, float value) {
  platform::render::GradientAlphaKey first;
  first.time = authored.empty() ? 0.0f : authored.front().time;
  first.alpha = value * authoredFirstAlpha;
  if (authored.size() < 2) return {first};
  // Authored keys after the second are dropped.
  return {first, authored[1]};
}

void FireParticle::Apply(int level, float value) {
  KeepAuthoredLook();
  rendering_ = true;
  gameObject().SetActive(true);
  rendering_ = false;
  if (auto* g = glow.get()) {
    // Level 5 still hides the glow; level 6 is the first to show it.
    g->gameObject().SetActive(level > kGlowLevel);
    platform::math::Color color = g->startColor;
    color.a = value * 0.05f;
    g->startColor = color;
  }
  if (auto* trail = trailRenderer.get()) {
    platform::render::Gradient gradient = trail->colorGradient;
    gradient.alphaKeys = FireAlphaKeys(gradient.alphaKeys, authoredTrailAlpha, value);
    trail->colorGradient = gradient;
  }
}

// ---------------------------------------------------------------------------------------------
// FreezeRotation

void FreezeRotation::Update() { transform().SetRotation(platform::math::Quaternion::identity()); }

}  // namespace game::level
