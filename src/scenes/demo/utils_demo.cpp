#include "scenes/demo/utils_demo.h"

#include "platform/engine/time.h"
#include "utils/messages_view.h"
#include "corlune/tweening/fade.h"

namespace game::scenes {

void UtilsDemoDriver::Start() { game::utils::MessagesView::Message(message); }

void UtilsDemoDriver::Update() {
  platform::ui::CanvasGroup* group = fadeTarget.get();
  if (group == nullptr || !(fadeEvery > 0)) return;
  sinceFade_ += platform::engine::Time::deltaTime();
  if (sinceFade_ < fadeEvery) return;
  sinceFade_ = 0;
  shown_ = !shown_;
  // The panel stays active when faded out, so it can fade in again from the same driver.
  if (shown_) {
    corlune::tweening::Fade::In(*group);
  } else {
    corlune::tweening::Fade::Out(*group, false);
  }
}

}  // namespace game::scenes
