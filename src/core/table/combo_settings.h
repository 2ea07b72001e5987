#pragma once
/// `VoskComboSettings`: the data asset that tunes the combo — how many quick hits start and fill
/// it, its score factor, and how the combo display grows its texts, sprites, fire and shakes.

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/field_traits.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/math/color.h"
#include "platform/math/curve.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"

namespace game::level {

/// The combo tuning, loaded once from the resource "VoskComboSettings" and shared by the process.
class VoskComboSettings : public platform::engine::DataAsset {
  TR_TYPE(VoskComboSettings, platform::engine::DataAsset)

 public:
  /// The resource path of the asset.
  static constexpr const char* kResourcePath = "VoskComboSettings";

  /// How one tween of the combo display is timed and eased.
  struct TweenAnimationInfo {
    float delay = 0;
    float duration = 0.2f;
    platform::math::AnimationCurve curve = platform::math::AnimationCurve::Linear(0, 0, 1, 1);
    bool isNeedIgnoreTimeScale = false;

    /// The same tween with this record's delay, its curve as the ease, linked to `link` and in
    /// unscaled time when asked. The duration is for the caller to use when making the tween.
    platform::tween::Tween Setup(platform::tween::Tween tween, const platform::engine::Object& link) const;

    static void Fields(platform::engine::FieldList<TweenAnimationInfo>& f) {
      f("delay", &TweenAnimationInfo::delay);
      f("duration", &TweenAnimationInfo::duration);
      f("curve", &TweenAnimationInfo::curve);
      f("isNeedIgnoreTimeScale", &TweenAnimationInfo::isNeedIgnoreTimeScale);
    }
  };

  /// The sprite shown from a number of combo hits on.
  struct ComboInfoByCollisions {
    int collisionCount = 0;
    std::shared_ptr<platform::render::Sprite> sprite;
    float delayForHide = -1;

    static void Fields(platform::engine::FieldList<ComboInfoByCollisions>& f) {
      f("collisionCount", &ComboInfoByCollisions::collisionCount);
      f("sprite", &ComboInfoByCollisions::sprite);
      f("delayForHide", &ComboInfoByCollisions::delayForHide);
    }
  };

  /// A range of whole numbers, the upper bound excluded.
  struct MinMaxValue {
    int minValue = 0;
    int maxValue = 0;

    /// A uniformly drawn integer from `minValue` (included) to `maxValue` (excluded); `minValue`
    /// when the range is empty (equal bounds, or `minValue` above `maxValue`).
    int GetRandomValue() const;

    static void Fields(platform::engine::FieldList<MinMaxValue>& f) {
      f("minValue", &MinMaxValue::minValue);
      f("maxValue", &MinMaxValue::maxValue);
    }
  };

  /// One shake of the combo display.
  struct ShakeSettings {
    float duration = 0.3f;
    float strength = 1;
    int vibrato = 10;

    static void Fields(platform::engine::FieldList<ShakeSettings>& f) {
      f("duration", &ShakeSettings::duration);
      f("strength", &ShakeSettings::strength);
      f("vibrato", &ShakeSettings::vibrato);
    }
  };

  /// The combo text's colours and size.
  struct TextComboSetting {
    std::vector<platform::math::Color> colors;
    float maxSize = 0;

    static void Fields(platform::engine::FieldList<TextComboSetting>& f) {
      f("colors", &TextComboSetting::colors);
      f("maxSize", &TextComboSetting::maxSize);
    }
  };

  /// The asset: loaded on first use, and again whenever the held one is missing or destroyed.
  /// Nullptr (with a logged error) while there is no such resource.
  static std::shared_ptr<VoskComboSettings> Instance();
  /// Drops the held asset (tools and tests); the next `Instance()` loads it again.
  static void ResetInstance();

  const TextComboSetting& TextComboSettings() const { return textComboSetting; }
  const TweenAnimationInfo& ShowComboScaleAnimationInfo() const { return showComboScaleAnimationInfo; }
  const TweenAnimationInfo& HideComboFadeAnimationInfo() const { return hideComboFadeAnimationInfo; }
  float ScoreComboDampingSeconds() const { return scoreComboDampingSeconds; }
  int BouncesCountForStartCombo() const { return bouncesCountForStartCombo; }
  int BouncesCountForMaxCombo() const { return bouncesCountForMaxCombo; }
  float ComboScoreMultiplier() const { return comboScoreMultiplier; }
  int CollisionsCountForFireEffect() const { return collisionsCountForFireEffect; }
  float FireTrailLifeTime() const { return fireTrailLifeTime; }
  int CollisionsCountForShakeAnnouncer() const { return collisionsCountForShakeAnnouncer; }
  float SpawnZOffset() const { return spawnZOffset; }

  /// The shake records whose use flag is set; none otherwise.
  std::optional<ShakeSettings> ShakePositionSettings() const;
  std::optional<ShakeSettings> ShakeRotationSettings() const;
  std::optional<ShakeSettings> ShakeScaleSettings() const;

  /// Lerp(startValue, maxScoreSize, scoreSizeCurve(factor)), the interpolation clamped to 0..1.
  float GetComboSize(float startValue, float factor) const;
  /// The entry for a number of combo hits: the one before the first entry (from the second on)
  /// whose threshold is above the count, else the last. An empty list gives a record with no
  /// sprite (and logs an error once).
  const ComboInfoByCollisions& GetComboInfoByCollisions(int collisionsCount) const;
  /// A random vertical offset of a combo sprite, from the tube range or the ordinary one.
  int GetRandomYSpawnOffset(bool isTube) const;

  // Animation info
  float maxScoreSize = 1;
  platform::math::AnimationCurve scoreSizeCurve = platform::math::AnimationCurve::Linear(0, 0, 1, 1);
  TweenAnimationInfo showComboScaleAnimationInfo;
  TweenAnimationInfo hideComboFadeAnimationInfo;
  // Combo info
  float comboScoreMultiplier = 2;
  float scoreComboDampingSeconds = 0.5f;
  int bouncesCountForStartCombo = 3;
  int bouncesCountForMaxCombo = 5;
  std::vector<ComboInfoByCollisions> numbersSprites;
  // Spawn info
  float spawnZOffset = 0;
  MinMaxValue minMaxTubeYSpawnOffset;
  MinMaxValue minMaxYSpawnOffset;
  // Text combo
  TextComboSetting textComboSetting;
  // Effects info
  int collisionsCountForFireEffect = 5;
  float fireTrailLifeTime = 3;
  int collisionsCountForShakeAnnouncer = 5;
  bool useShakePosition = false;
  ShakeSettings shakePositionSettings;
  bool useShakeRotation = false;
  ShakeSettings shakeRotationSettings;
  bool useShakeScale = false;
  ShakeSettings shakeScaleSettings;

  static void Fields(platform::engine::FieldList<VoskComboSettings>& f) {
    f("maxScoreSize", &VoskComboSettings::maxScoreSize);
    f("scoreSizeCurve", &VoskComboSettings::scoreSizeCurve);
    f("showComboScaleAnimationInfo", &VoskComboSettings::showComboScaleAnimationInfo);
    f("hideComboFadeAnimationInfo", &VoskComboSettings::hideComboFadeAnimationInfo);
    f("comboScoreMultiplier", &VoskComboSettings::comboScoreMultiplier);
    f("scoreComboDampingSeconds", &VoskComboSettings::scoreComboDampingSeconds);
    f("bouncesCountForStartCombo", &VoskComboSettings::bouncesCountForStartCombo);
    f("bouncesCountForMaxCombo", &VoskComboSettings::bouncesCountForMaxCombo);
    f("numbersSprites", &VoskComboSettings::numbersSprites);
    f("spawnZOffset", &VoskComboSettings::spawnZOffset);
    f("minMaxTubeYSpawnOffset", &VoskComboSettings::minMaxTubeYSpawnOffset);
    f("minMaxYSpawnOffset", &VoskComboSettings::minMaxYSpawnOffset);
    f("textComboSetting", &VoskComboSettings::textComboSetting);
    f("collisionsCountForFireEffect", &VoskComboSettings::collisionsCountForFireEffect);
    f("fireTrailLifeTime", &VoskComboSettings::fireTrailLifeTime);
    f("collisionsCountForShakeAnnouncer", &VoskComboSettings::collisionsCountForShakeAnnouncer);
    f("useShakePosition", &VoskComboSettings::useShakePosition);
    f("shakePositionSettings", &VoskComboSettings::shakePositionSettings);
    f("useShakeRotation", &VoskComboSettings::useShakeRotation);
    f("shakeRotationSettings", &VoskComboSettings::shakeRotationSettings);
    f("useShakeScale", &VoskComboSettings::useShakeScale);
    f("shakeScaleSettings", &VoskComboSettings::shakeScaleSettings);
  }
};

}  // namespace game::level
