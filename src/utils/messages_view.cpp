#include "utils/messages_view.h"

#include "platform/core/log.h"

namespace game::utils {

namespace {
std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}
}  // namespace

void MessagesView::Message(std::string_view text) {
  platform::core::Log::Info("Toast: " + std::string(text));
  Shown().emplace_back(text);
}

void MessagesView::Message(std::string_view text, float everyTime) {
  if (everyTime == 0) {
    Message(text);
    return;
  }
  platform::core::Log::Info("Toast every " + std::to_string(everyTime) + " s: " + std::string(text));
  Shown().emplace_back(text);
}

const std::vector<std::string>& MessagesView::ShownForTests() { return Shown(); }
void MessagesView::ClearShownForTests() { Shown().clear(); }

}  // namespace game::utils
