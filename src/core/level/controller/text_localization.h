#pragma once
/// `TextLocalization`: writes a localised text into the text display of its object.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"

namespace game::level {

/// Puts the localised text of `key`, placed into `format` at "{0}" and upper-cased when asked,
/// into the text adapter of the same object when the object is created.
class TextLocalization : public platform::engine::Behaviour {
  TR_COMPONENT(TextLocalization, platform::engine::Behaviour)

 public:
  void Awake() override;

  /// The text the component shows for a localised word (exposed for the level's tools).
  static std::string Compose(std::string format, const std::string& localized, bool isUpper);

  std::string key;
  std::string format;
  bool isUpper = false;

  static void Fields(platform::engine::FieldList<TextLocalization>& f) {
    f("key", &TextLocalization::key);
    f("format", &TextLocalization::format);
    f("isUpper", &TextLocalization::isUpper);
  }
};

}  // namespace game::level
