/*
 * Builds, compares, hashes and converts table settings. JSON is read first into SettingArgsJson,
 * whose optionals record which keys were present, and then passes through the reading constructor,
 * which fills the gaps; writing goes back through the same form. The ten values are spelled out
 * separately in the constructor, Equals, GetHashCode, both field tables, Read and Write, so a new
 * value has to be added to each of them.
 */
#include "meta/setting_args.h"

#include <functional>
#include <utility>

#include "platform/engine/field_traits.h"

namespace game::meta {

// Only the name is set here; the other values come from the member initialisers in the class,
// including the ball scale of 1.
SettingArgs::SettingArgs() : name(STANDARD_SETTING) {}

// Delegates to the copy constructor and then assigns, since a delegating constructor cannot
// initialise members itself. Lock, camera, flags and scale stay as they were; an empty ball type
// clears the old one.
SettingArgs::SettingArgs(const SettingArgs& oldValues, std::string newName, std::string newPlayerType)
    : SettingArgs(oldValues) {
  name = std::move(newName);
  playerType = std::move(newPlayerType);
}

// Defaults replace only missing values: a name given as an empty text stays empty.
SettingArgs::SettingArgs(std::optional<std::string> newName, std::string newPlayerType, std::string newLockType,
                         std::optional<bool> newHasPlayerFire, std::optional<bool> newHasScoreTexts,
                         std::optional<bool> newHasPlayerScore, std::optional<bool> newHasScoreTextParticles,
                         std::optional<bool> newHasBounce, std::optional<float> newPlayerMinScale,
                         std::string newCameraType)
    : name(newName ? std::move(*newName) : std::string(STANDARD_SETTING)),
      playerType(std::move(newPlayerType)),
      lockType(std::move(newLockType)),
      hasPlayerFire(newHasPlayerFire.value_or(false)),
      hasScoreTexts(newHasScoreTexts.value_or(true)),
      hasPlayerScore(newHasPlayerScore.value_or(true)),
      hasScoreTextParticles(newHasScoreTextParticles.value_or(true)),
      hasBounce(newHasBounce.value_or(false)),
      playerMinScale(newPlayerMinScale.value_or(0.0f)),
      cameraType(std::move(newCameraType)) {}

bool SettingArgs::Equals(const SettingArgs& other) const {
  // Besides saving work, this makes a setting equal to itself even if its scale is NaN, which the
  // float comparison below would deny.
  if (this == &other) return true;
  return name == other.name && playerType == other.playerType && lockType == other.lockType &&
         hasPlayerFire == other.hasPlayerFire && hasScoreTexts == other.hasScoreTexts &&
         hasPlayerScore == other.hasPlayerScore && hasScoreTextParticles == other.hasScoreTextParticles &&
         hasBounce == other.hasBounce && playerMinScale == other.playerMinScale && cameraType == other.cameraType;
}

std::size_t SettingArgs::GetHashCode() const {
  auto text = [](const std::string& s) -> std::size_t { return s.empty() ? 0 : std::hash<std::string>{}(s); };
  std::size_t h = text(name);
  // Multiplying before the XOR makes the order count: from h = 2, mixing in 3 gives 794 ^ 3 = 793,
  // while from 3, mixing in 2 gives 1191 ^ 2 = 1189. Overflow simply wraps, as the type is
  // unsigned.
  auto mix = [&h](std::size_t next) { h = (h * 397) ^ next; };
  mix(text(playerType));
  mix(text(lockType));
  mix(std::hash<bool>{}(hasPlayerFire));
  mix(std::hash<bool>{}(hasScoreTexts));
  mix(std::hash<bool>{}(hasPlayerScore));
  mix(std::hash<bool>{}(hasScoreTextParticles));
  mix(std::hash<bool>{}(hasBounce));
  mix(std::hash<float>{}(playerMinScale));
  mix(text(cameraType));
  return h;
}

// These names match the JSON keys of SettingArgsJson, but the two tables are independent: renaming
// in one does not change the other.
void SettingArgs::Fields(platform::engine::FieldList<SettingArgs>& f) {
  f("name", &SettingArgs::name);
  f("playerType", &SettingArgs::playerType);
  f("lockType", &SettingArgs::lockType);
  f("hasPlayerFire", &SettingArgs::hasPlayerFire);
  f("hasScoreTexts", &SettingArgs::hasScoreTexts);
  f("hasPlayerScore", &SettingArgs::hasPlayerScore);
  f("hasScoreTextParticles", &SettingArgs::hasScoreTextParticles);
  f("hasBounce", &SettingArgs::hasBounce);
  f("playerMinScale", &SettingArgs::playerMinScale);
  f("cameraType", &SettingArgs::cameraType);
}

SettingPath::SettingPath(std::string name, std::string playerType, std::string lockType, std::string cameraType)
    : name_(std::move(name)),
      playerType_(std::move(playerType)),
      lockType_(std::move(lockType)),
      cameraType_(std::move(cameraType)) {}

void SettingPath::JsonMembers(platform::json::Members<SettingPath>& m) {
  m("name", &SettingPath::name_);
  m("playerType", &SettingPath::playerType_);
  m("lockType", &SettingPath::lockType_);
  m("cameraType", &SettingPath::cameraType_);
}

void ResourcesPathsWrapper::JsonMembers(platform::json::Members<ResourcesPathsWrapper>& m) {
  m("paths", &ResourcesPathsWrapper::paths_);
}

namespace detail {
// Read and Write both use this table, so a renamed key changes both directions and texts stored
// under the old key no longer fill that value.
void SettingArgsJson::JsonMembers(platform::json::Members<SettingArgsJson>& m) {
  m("name", &SettingArgsJson::name);
  m("playerType", &SettingArgsJson::playerType);
  m("lockType", &SettingArgsJson::lockType);
  m("hasPlayerFire", &SettingArgsJson::hasPlayerFire);
  m("hasScoreTexts", &SettingArgsJson::hasScoreTexts);
  m("hasPlayerScore", &SettingArgsJson::hasPlayerScore);
  m("hasScoreTextParticles", &SettingArgsJson::hasScoreTextParticles);
  m("hasBounce", &SettingArgsJson::hasBounce);
  m("playerMinScale", &SettingArgsJson::playerMinScale);
  m("cameraType", &SettingArgsJson::cameraType);
}
}  // namespace detail

}  // namespace game::meta

game::meta::SettingArgs platform::json::Codec<game::meta::SettingArgs>::Read(const Json& value) {
  auto form = FromJsonValue<game::meta::detail::SettingArgsJson>(value);
  // The name is passed on as an optional because its default is not the empty text; the other
  // texts can collapse to empty here. With only a name given, fire and bounce are false, the three
  // other flags true and the scale 0.
  return game::meta::SettingArgs(std::move(form.name), form.playerType.value_or(""), form.lockType.value_or(""),
                                 form.hasPlayerFire, form.hasScoreTexts, form.hasPlayerScore,
                                 form.hasScoreTextParticles, form.hasBounce, form.playerMinScale,
                                 form.cameraType.value_or(""));
}

platform::json::Json platform::json::Codec<game::meta::SettingArgs>::Write(const game::meta::SettingArgs& value) {
  game::meta::detail::SettingArgsJson form;
  // Written even when empty, since a missing name would read back as the standard one.
  form.name = value.Name();
  // An empty text stays unset, which Read turns back into an empty text, so nothing is lost.
  if (!value.PlayerType().empty()) form.playerType = value.PlayerType();
  if (!value.LockType().empty()) form.lockType = value.LockType();
  form.hasPlayerFire = value.HasPlayerFire();
  form.hasScoreTexts = value.HasScoreTexts();
  form.hasPlayerScore = value.HasPlayerScore();
  form.hasScoreTextParticles = value.HasScoreTextParticles();
  form.hasBounce = value.HasBounce();
  // Written in every case: leaving out the usual 1 would read back as 0.
  form.playerMinScale = value.PlayerMinScale();
  if (!value.CameraType().empty()) form.cameraType = value.CameraType();
  return ToJsonValue(form);
}
