#pragma once
/// The start-up provider over the publisher SDK.

#include "platform/engine/component.h"
#include "platform/tasks/task.h"
#include "wrapper/initializer_provider.h"

namespace game::wrapper {

/// Starts the SDK, waits frame by frame until it is ready, then makes and initialises the
/// managers and raises `OnInitialized`. Lives on the kept object "UniWrapper".
class ProviderPlover : public platform::engine::Behaviour, public ManagerSlots {
  TR_COMPONENT(ProviderPlover, platform::engine::Behaviour)
 public:
  /// How long the wait for the SDK may take, in real seconds, before it warns (once) that the
  /// game is held up. It keeps waiting.
  static constexpr double kLongWaitSeconds = 10.0;

  /// Starts the SDK and the wait. When the SDK is ready at the first check, everything up to
  /// `OnInitialized` happens inside this call.
  void Initialize() override;

 private:
  platform::tasks::Task<> CheckIsPloverInit();
  void CreateAndInitializeManagers();
  platform::tasks::Task<> wait_;
};

}  // namespace game::wrapper
