/*
 * Switches on the listed scene objects once the level hands out its start data.
 */
#include "core/level/controller/enable_start_initialized.h"

namespace game::level {

void EnableStartInitialized::Init(const obstacles::InitializedWrapper&) {
  for (const auto& entry : objects)
    if (auto* object = entry.get()) object->SetActive(true);
}

}  // namespace game::level
