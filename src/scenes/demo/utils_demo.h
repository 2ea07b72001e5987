#pragma once
/// The driver of the utilities demo scene: shows a toast when it starts and fades a panel out
/// and in again and again.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/canvas.h"

namespace game::scenes {

/// Shows `message` as a toast at its first frame and toggles `fadeTarget` every `fadeEvery` s.
class UtilsDemoDriver : public platform::engine::Behaviour {
  TR_COMPONENT(UtilsDemoDriver, platform::engine::Behaviour)

 public:
  void Start() override;
  void Update() override;

  std::string message = "Hello from the toast view";         ///< the toast shown at start
  platform::engine::Ref<platform::ui::CanvasGroup> fadeTarget;  ///< the panel faded out and in
  float fadeEvery = 1.0f;                                       ///< seconds between fades

  static void Fields(platform::engine::FieldList<UtilsDemoDriver>& f) {
    f("message", &UtilsDemoDriver::message);
    f("fadeTarget", &UtilsDemoDriver::fadeTarget);
    f("fadeEvery", &UtilsDemoDriver::fadeEvery);
  }

 private:
  float sinceFade_ = 0;
  bool shown_ = true;
};

}  // namespace game::scenes
