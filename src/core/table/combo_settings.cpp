/*
 * Loads the shared combo asset on demand and derives display values from its tuned fields. One
 * process-wide slot holds the asset between calls until it is reset or found dead. Hit counts pick
 * a numeral record, a factor picks a size through a curve, and shakes are handed out only while
 * their flag is set.
 */
#include "core/table/combo_settings.h"

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"

namespace game::level {

namespace {

// Returns the slot by reference, so callers can replace or empty it in place.
std::shared_ptr<VoskComboSettings>& Held() {
  static std::shared_ptr<VoskComboSettings> instance;
  return instance;
}

}  // namespace

std::shared_ptr<VoskComboSettings> VoskComboSettings::Instance() {
  auto& held = Held();
  // The slot can still hold an asset that the engine has destroyed, so a null test alone would
  // hand out a dead object.
  if (!held || !held->IsAlive()) {
    held = platform::engine::Resources::Load<VoskComboSettings>(kResourcePath);
  }
  return held;
}

void VoskComboSettings::ResetInstance() { Held().reset(); }

platform::tween::Tween VoskComboSettings::TweenAnimationInfo::Setup(platform::tween::Tween tween,
                                                                   const platform::engine::Object& link) const {
  tween.SetDelay(delay).SetEase(curve).SetLink(link);
  if (isNeedIgnoreTimeScale) tween.SetUpdate(platform::tween::UpdateLane::Unscaled);
  return tween;
}

int VoskComboSettings::MinMaxValue::GetRandomValue() const {
  // The shared stream gives the lower bound for an empty range, so a range written the wrong
  // way round in the asset yields its `minValue` rather than a draw outside it.
  return platform::math::Random::Source().Range(minValue, maxValue);
}

std::optional<VoskComboSettings::ShakeSettings> VoskComboSettings::ShakePositionSettings() const {
  return useShakePosition ? std::optional<ShakeSettings>(shakePositionSettings) : std::nullopt;
}

std::optional<VoskComboSettings::ShakeSettings> VoskComboSettings::ShakeRotationSettings() const {
  return useShakeRotation ? std::optional<ShakeSettings>(shakeRotationSettings) : std::nullopt;
}

std::optional<VoskComboSettings::ShakeSettings> VoskComboSettings::ShakeScaleSettings() const {
  return useShakeScale ? std::optional<ShakeSettings>(shakeScaleSettings) : std::nullopt;
}

float VoskComboSettings::GetComboSize(float startValue, float factor) const {
  // Clamping caps a curve that overshoots: from 1 towards a maximum of 3, a curve value of 0.5
  // gives 2, and 1.2 still gives 3.
  return platform::math::Mathf::Lerp(startValue, maxScoreSize, scoreSizeCurve.Evaluate(factor));
}

const VoskComboSettings::ComboInfoByCollisions& VoskComboSettings::GetComboInfoByCollisions(int collisionsCount) const {
  if (numbersSprites.empty()) {
    // Static because the method returns a reference, which must outlive the call.
    static const ComboInfoByCollisions none;
    static bool reported = false;
    if (!reported) {
      reported = true;
      platform::core::Log::Error("VoskComboSettings: numbersSprites is empty; combos show no numeral sprite.");
    }
    return none;
  }
  // Thresholds must ascend, since the first larger one ends the search. With 3, 5 and 8, a count
  // of 5 gives the second entry and 9 the last; a count of 2 still gives the first.
  for (std::size_t k = 1; k < numbersSprites.size(); ++k) {
    if (numbersSprites[k].collisionCount > collisionsCount) return numbersSprites[k - 1];
  }
  return numbersSprites.back();
}

int VoskComboSettings::GetRandomYSpawnOffset(bool isTube) const {
  return isTube ? minMaxTubeYSpawnOffset.GetRandomValue() : minMaxYSpawnOffset.GetRandomValue();
}

}  // namespace game::level
