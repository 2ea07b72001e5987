#pragma once
/// `IceBlocker`: the blocker that puts a block of ice around the locked object; the lock holds
/// until the ball has broken the ice.

#include <memory>
#include <string>

#include "core/table/obstacle_interfaces.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/engine/strategy.h"
#include "platform/rx/subject.h"

namespace game::obstacles {

class IceBehaviour;

/// A lock of ice, chosen in a `BlockerComponent`'s settings (and so held through a shared
/// pointer). It completes (and reports itself disposed) when the ice's last strike breaks it; a
/// subscriber that comes later is told at once.
class IceBlocker final : public IBlocker, public std::enable_shared_from_this<IceBlocker> {
  TR_STRATEGY(IceBlocker, IBlocker)

 public:
  /// The ice template, under the resources.
  static constexpr const char* ICE_PATH = "Level/Ice";

  /// Makes the ice around the target. Without a usable template or target there is nothing to
  /// break: the error is logged and the lock is open at once.
  void Init(const BlockerData& data) override;
  /// Opens the lock; the ice, if any, stays.
  void Dispose() override { isDisposed_ = true; }
  bool IsDisposed() const override { return isDisposed_; }
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) override;

  /// The ice made by `Init` (nullptr before, or once it is gone).
  IceBehaviour* Ice() const;

  /// Strikes needed to break the ice (at least 1 is used).
  int DestroyCount = 3;

  static void Fields(platform::engine::FieldList<IceBlocker>& f) { f("DestroyCount", &IceBlocker::DestroyCount); }

 private:
  void Break();
  void Fail(const std::string& why);

  platform::rx::Subject<CompleteWrapper> complete;
  platform::engine::Ref<IceBehaviour> ice_;
  bool isDisposed_ = false;
  bool broken_ = false;
};

}  // namespace game::obstacles
