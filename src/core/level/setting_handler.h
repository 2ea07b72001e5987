#pragma once
/// `SettingHandler`: a table object that takes the level's table setting (its theme) when the
/// level is set up. Filled in later with the table themes; for now it takes the setting and
/// changes nothing.

#include "meta/setting_args.h"
#include "platform/engine/component.h"

namespace game::level {

/// Applies a table setting to its object. A handler nested under another (`IsChild`) is reached
/// through its parent handler, not by the level.
class SettingHandler : public platform::engine::Behaviour {
  TR_COMPONENT(SettingHandler, platform::engine::Behaviour)

 public:
  bool IsChild() const { return isChild; }
  /// Applies the setting and its physic materials to this object.
  virtual void Handle(const meta::SettingArgs& settingArgs, const meta::SettingPhysicMaterials& materials) {
    (void)settingArgs;
    (void)materials;
  }

  bool isChild = false;

  static void Fields(platform::engine::FieldList<SettingHandler>& f) { f("isChild", &SettingHandler::isChild); }
};

}  // namespace game::level
