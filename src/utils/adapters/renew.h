#pragma once
/// `IRenew`: something that can be put back to its first look on request.

namespace game::observers {

/// Puts the object back to how it first looked (a sequence on its first frame).
class IRenew {
 public:
  virtual ~IRenew() = default;
  virtual void Refresh() = 0;
};

}  // namespace game::observers
