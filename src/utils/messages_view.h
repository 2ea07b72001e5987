#pragma once
/// The toast view: short texts that rise from the middle of the screen and vanish. Each engine
/// has one toast canvas ("MessagesCanvas"), kept across scene loads and drawn above every other
/// canvas, and a pool of toast texts copied from the template "MessagePrefab".

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class Canvas;
}

namespace game::utils {

/// Shows notifications and failure messages as toasts. Process-wide.
class MessagesView {
 public:
  MessagesView() = delete;

  /// Shows one toast. Without a running engine the toast is only logged.
  static void Message(std::string_view text);
  /// Shows a toast once when `everyTime` is 0; otherwise at once and then every `everyTime`
  /// seconds for as long as the engine runs. A negative or NaN period is reported and the
  /// toast shown once.
  static void Message(std::string_view text, float everyTime);

  /// The toast canvas of the running engine, made when there is none.
  static platform::ui::Canvas& Canvas();

  /// Seconds a toast takes to rise, and how far it rises in canvas units.
  static constexpr float kRiseSeconds = 1.0f;
  static constexpr float kRiseDistance = 100.0f;

  /// Every toast shown so far, in order (tests read it).
  static const std::vector<std::string>& ShownForTests();
  /// Forgets the toasts shown so far.
  static void ClearShownForTests();
};

}  // namespace game::utils
