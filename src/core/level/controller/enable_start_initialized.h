#pragma once
/// `EnableStartInitialized`: keeps a few objects hidden until play starts.

#include <vector>

#include "core/table/obstacle_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/scene_object.h"

namespace game::level {

/// Activates its listed objects, in order, when play starts; missing entries are skipped.
class EnableStartInitialized : public platform::engine::Behaviour, public obstacles::IStartInitialized {
  TR_COMPONENT(EnableStartInitialized, platform::engine::Behaviour)

 public:
  void Init(const obstacles::InitializedWrapper& wrapper) override;

  std::vector<platform::engine::Ref<platform::engine::SceneObject>> objects;

  static void Fields(platform::engine::FieldList<EnableStartInitialized>& f) {
    f("objects", &EnableStartInitialized::objects);
  }
};

}  // namespace game::level
