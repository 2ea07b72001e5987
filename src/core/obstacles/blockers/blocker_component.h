#pragma once
/// `BlockerComponent`: the scene component through which an object holds its blocker.

#include <memory>

#include "core/table/obstacle_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/strategy.h"

namespace game::obstacles {

/// Holds the blocker chosen in the scene (typically an `IceBlocker`) and forwards to it. With no
/// blocker set it is open: disposed, and its completion stream is empty.
class BlockerComponent : public platform::engine::Behaviour, public IBlocker {
  TR_COMPONENT(BlockerComponent, platform::engine::Behaviour)

 public:
  bool IsDisposed() const override { return !Blocker || Blocker->IsDisposed(); }
  void Init(const BlockerData& data) override {
    if (Blocker) Blocker->Init(data);
  }
  void Dispose() override {
    if (Blocker) Blocker->Dispose();
  }
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CompleteWrapper>> observer) override {
    if (!Blocker) return platform::rx::Disposable::Empty();
    return Blocker->Subscribe(std::move(observer));
  }

  std::shared_ptr<IBlocker> Blocker;

  static void Fields(platform::engine::FieldList<BlockerComponent>& f) { f("Blocker", &BlockerComponent::Blocker); }
};

}  // namespace game::obstacles
