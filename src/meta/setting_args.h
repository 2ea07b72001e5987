#pragma once
/// Table settings: how one level looks and behaves (theme, ball, lock, camera, effect flags),
/// the developer panel's list of selectable settings, and a setting's physic materials.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflect.h"
#include "platform/json/mapping.h"
#include "corlune/json/json_serializable.h"

namespace platform::physics {
class PhysicMaterial;
}

namespace game::meta {

/// One level's table setting. Immutable: a changed setting is a new object. The text values
/// use the empty text for "none" (no ball, lock or camera type of its own).
class SettingArgs : public corlune::json::wrappers::IJsonSerializable {
 public:
  /// The standard table setting name.
  static constexpr std::string_view STANDARD_SETTING = "RealZorbel";

  /// The standard setting: theme "RealZorbel", score texts, ball score and particles on,
  /// fire and bounce off, smallest ball scale 1.
  SettingArgs();
  /// A copy of `oldValues` with a new theme and ball type (the player's chosen skins).
  SettingArgs(const SettingArgs& oldValues, std::string name, std::string playerType);
  /// The reading constructor: a missing name is "RealZorbel", a missing texts, ball-score or
  /// particles flag is true, a missing fire or bounce flag false, a missing scale 0.
  SettingArgs(std::optional<std::string> name, std::string playerType, std::string lockType,
              std::optional<bool> hasPlayerFire, std::optional<bool> hasScoreTexts,
              std::optional<bool> hasPlayerScore, std::optional<bool> hasScoreTextParticles,
              std::optional<bool> hasBounce, std::optional<float> playerMinScale, std::string cameraType);

  const std::string& Name() const { return name; }              ///< table setting (theme) name
  const std::string& PlayerType() const { return playerType; }  ///< ball type; empty: none
  const std::string& LockType() const { return lockType; }      ///< finish look; empty: none
  bool HasPlayerFire() const { return hasPlayerFire; }          ///< the ball shows its fire
  bool HasScoreTexts() const { return hasScoreTexts; }          ///< targets show floating scores
  bool HasPlayerScore() const { return hasPlayerScore; }        ///< the ball shows its score
  bool HasScoreTextParticles() const { return hasScoreTextParticles; }  ///< score texts have particles
  bool HasBounce() const { return hasBounce; }                  ///< the bouncing physic materials are used
  float PlayerMinScale() const { return playerMinScale; }       ///< smallest scale of the ball
  const std::string& CameraType() const { return cameraType; }  ///< camera set-up; empty: none

  /// True when all ten values are equal (texts by ordinal comparison, the scale by float equality).
  bool Equals(const SettingArgs& other) const;
  friend bool operator==(const SettingArgs& a, const SettingArgs& b) { return a.Equals(b); }
  /// Combines the ten values in declaration order (h = h * 397 ^ next); an empty text counts 0.
  std::size_t GetHashCode() const;

  /// The engine fields, so a level scene can hold one setting set in the editor.
  static void Fields(platform::engine::FieldList<SettingArgs>& f);

 private:
  std::string name;
  std::string playerType;
  std::string lockType;
  bool hasPlayerFire = false;
  bool hasScoreTexts = true;
  bool hasPlayerScore = true;
  bool hasScoreTextParticles = true;
  bool hasBounce = false;
  float playerMinScale = 1.0f;
  std::string cameraType;
};

/// One selectable table setting of the developer panel.
class SettingPath : public corlune::json::wrappers::IJsonSerializable {
 public:
  SettingPath() = default;
  SettingPath(std::string name, std::string playerType, std::string lockType, std::string cameraType);

  const std::string& Name() const { return name_; }              ///< theme name
  const std::string& PlayerType() const { return playerType_; }  ///< ball type
  const std::string& LockType() const { return lockType_; }      ///< finish look
  const std::string& CameraType() const { return cameraType_; }  ///< camera set-up

  static void JsonMembers(platform::json::Members<SettingPath>& m);

 private:
  std::string name_;
  std::string playerType_;
  std::string lockType_;
  std::string cameraType_;
};

/// The resource text "ResourcesPaths": the settings the developer panel offers.
class ResourcesPathsWrapper : public corlune::json::wrappers::IJsonSerializable {
 public:
  /// The listed settings; none when the text has no "paths" array.
  const std::optional<std::vector<SettingPath>>& Paths() const { return paths_; }

  static void JsonMembers(platform::json::Members<ResourcesPathsWrapper>& m);

 private:
  std::optional<std::vector<SettingPath>> paths_;
};

/// The three physic materials of a table setting: ball, score targets, walls.
class SettingPhysicMaterials {
 public:
  using Material = std::shared_ptr<platform::physics::PhysicMaterial>;

  SettingPhysicMaterials() = default;
  SettingPhysicMaterials(Material playerMaterial, Material scoreMaterial, Material wallMaterial)
      : playerMaterial_(std::move(playerMaterial)),
        scoreMaterial_(std::move(scoreMaterial)),
        wallMaterial_(std::move(wallMaterial)) {}

  const Material& PlayerMaterial() const { return playerMaterial_; }  ///< the ball's material
  const Material& ScoreMaterial() const { return scoreMaterial_; }    ///< the score targets' material
  const Material& WallMaterial() const { return wallMaterial_; }      ///< the walls' material

 private:
  Material playerMaterial_;
  Material scoreMaterial_;
  Material wallMaterial_;
};

namespace detail {
/// The JSON form of a setting: every value optional, so the reading constructor can tell a
/// missing key from a given one.
struct SettingArgsJson {
  std::optional<std::string> name;
  std::optional<std::string> playerType;
  std::optional<std::string> lockType;
  std::optional<bool> hasPlayerFire;
  std::optional<bool> hasScoreTexts;
  std::optional<bool> hasPlayerScore;
  std::optional<bool> hasScoreTextParticles;
  std::optional<bool> hasBounce;
  std::optional<float> playerMinScale;
  std::optional<std::string> cameraType;

  static void JsonMembers(platform::json::Members<SettingArgsJson>& m);
};
}  // namespace detail

}  // namespace game::meta

/// A setting reads through its reading constructor, whose missing-key values differ from the
/// default constructor's (a missing "playerMinScale" is 0, the default setting's scale is 1).
template <>
struct platform::json::Codec<game::meta::SettingArgs> {
  static game::meta::SettingArgs Read(const Json& value);
  static Json Write(const game::meta::SettingArgs& value);
};
