#pragma once
/// The publisher's support page.

namespace game::wrapper {

/// Small services of the SDK that need no provider.
class Common {
 public:
  /// Opens the publisher's support page.
  void OpenSupportPage();
};

}  // namespace game::wrapper
