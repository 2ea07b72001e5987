#pragma once
/// The toast view: short texts shown over the screen. This is a minimal form that logs each
/// toast and keeps a list of them; the rising text on its canvas comes with the UI utilities.

#include <string>
#include <string_view>
#include <vector>

namespace game::utils {

/// Shows notifications and failure messages as toasts. Process-wide.
class MessagesView {
 public:
  MessagesView() = delete;

  /// Shows one toast.
  static void Message(std::string_view text);
  /// Shows a toast once when `everyTime` is 0; otherwise it is meant to repeat every
  /// `everyTime` seconds (this minimal form shows it once and notes the period in the log).
  static void Message(std::string_view text, float everyTime);

  /// Every toast shown so far, in order (tests read it).
  static const std::vector<std::string>& ShownForTests();
  /// Forgets the toasts shown so far.
  static void ClearShownForTests();
};

}  // namespace game::utils
