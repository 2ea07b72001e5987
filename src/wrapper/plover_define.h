#pragma once
/// Build constants about the publisher SDK.

namespace game::wrapper {

/// What the build knows about the SDK at compile time.
class PloverDefine {
 public:
  PloverDefine() = delete;
  /// True in a build that leaves the SDK out; this build carries it.
  static constexpr bool IsPloverDisabled() { return false; }
};

}  // namespace game::wrapper
