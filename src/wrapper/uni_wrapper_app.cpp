/*
 * Starts the wrapper and builds placement and place names by joining a fixed prefix, an underscore
 * and an identifier or ability tag.
 */
#include "wrapper/uni_wrapper_app.h"

#include "wrapper/uni_wrapper.h"

namespace game::wrapper {

namespace {
// The tag each ability carries in its placement and its analytics place.
std::string_view AbilityTag(AbilityTypes abilityType) {
  switch (abilityType) {
    case AbilityTypes::Speed:
      return "speed";
    case AbilityTypes::CoinMagnet:
      return "magnet";
    case AbilityTypes::CoinChance:
      return "xscore";
  }
  return {};
}

std::string Tagged(std::string_view prefix, AbilityTypes abilityType) {
  const std::string_view tag = AbilityTag(abilityType);
  // Without a tag the whole name is empty, so that no prefix with a dangling underscore reaches
  // the caller.
  if (tag.empty()) return {};
  return std::string(prefix) + "_" + std::string(tag);
}
}  // namespace

void UniWrapperApp::Init() { UniWrapper::Initialize(); }

std::string UniWrapperApp::GetBoosterPlacement(std::string_view boosterId) {
  return "ad_rewarded_bst_" + std::string(boosterId);
}

std::string UniWrapperApp::GetAbilityPlacement(AbilityTypes abilityType) {
  // CoinMagnet, for example, gives "ad_rewarded_ablt_magnet".
  return Tagged(AD_REWARDED_UPGRADE_ABILITY, abilityType);
}

std::string UniWrapperApp::Currency::GetAbilityPlace(AbilityTypes abilityType) {
  // Same tags, other prefix: CoinChance gives "upgrade_ability_xscore".
  return Tagged(UPGRADE_ABILITY, abilityType);
}

}  // namespace game::wrapper
