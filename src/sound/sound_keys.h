#pragma once
/// `SoundKeys`: the data asset that lists the valid sound keys, and the keys the game's own
/// code plays by name.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"

namespace game::sound {

/// The list of valid sound keys (asset "SoundKeys"). Editing it raises `validate`, which every
/// loaded sound table answers by bringing its keys in step with the list.
class SoundKeys : public platform::engine::DataAsset {
  TR_TYPE(SoundKeys, platform::engine::DataAsset)

 public:
  /// The valid keys, in order.
  const std::vector<std::string>& SoundKey() const { return _soundKey; }
  /// Replaces the list (an editing tool's change) and raises `validate`.
  void SetSoundKey(std::vector<std::string> keys);

  /// Raised whenever a key list is edited.
  static platform::core::Event<>& validate();

  static void Fields(platform::engine::FieldList<SoundKeys>& f) { f("_soundKey", &SoundKeys::_soundKey); }

 private:
  std::vector<std::string> _soundKey;
};

/// The sound keys of the build. The game plays each by these names; scenes and sound-setting
/// assets name them too. Every one has clips in the sound table.
namespace keys {
inline constexpr std::string_view WallCollision = "WallCollision";        ///< the ball against a wall
inline constexpr std::string_view FlipperCollision = "FlipperCollision";  ///< the ball against a flipper
inline constexpr std::string_view ScoreTarget = "ScoreTarget";            ///< a score target hit
inline constexpr std::string_view Combo = "Combo";                        ///< steps of a target row, rising
inline constexpr std::string_view Coin = "Coin";                          ///< a coin picked up
inline constexpr std::string_view WallButton = "WallButton";              ///< a wall-button group completed
inline constexpr std::string_view ButtonToggle = "ButtonToggle";          ///< a mechanism button toggled
inline constexpr std::string_view PortalEnter = "PortalEnter";            ///< the ball into a portal
inline constexpr std::string_view PortalExit = "PortalExit";              ///< the ball out of a portal
inline constexpr std::string_view FinishHit = "FinishHit";                ///< the ball's score spent on the finish
inline constexpr std::string_view Win = "Win";                            ///< the level won
inline constexpr std::string_view PotCollision = "PotCollision";          ///< a ball dropped into the gift pot
inline constexpr std::string_view ButtonClick = "ButtonClick";            ///< a user-interface button
inline constexpr std::string_view Upgrade = "Upgrade";                    ///< an ability upgraded

/// Every key above, in this order.
inline constexpr std::array<std::string_view, 14> All = {
    WallCollision, FlipperCollision, ScoreTarget, Combo, Coin, WallButton, ButtonToggle,
    PortalEnter, PortalExit, FinishHit, Win, PotCollision, ButtonClick, Upgrade};
}  // namespace keys

}  // namespace game::sound
