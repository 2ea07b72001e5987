#pragma once
/// The rating manager: the store-rating prompt.

#include <memory>

namespace game::wrapper {

/// The game's door to the rating prompt.
class IRateUsManager {
 public:
  virtual ~IRateUsManager() = default;
  /// Makes the provider (once).
  virtual void Initialize() = 0;
  /// Asks for the rating prompt; true when it was shown.
  virtual bool ShowRateUs() = 0;
  /// Asks for the prompt pre-set to `rate` stars; true when it was shown.
  virtual bool ShowCustomRateUs(int rate) = 0;
};

/// A back-end of the rating manager.
class IRateUsProvider {
 public:
  virtual ~IRateUsProvider() = default;
  virtual bool ShowRateUs() = 0;
  virtual bool ShowCustomRateUs(int rate) = 0;
};

/// Forwards to its provider, which it owns.
class RateUsManager : public IRateUsManager {
 public:
  /// Makes the SDK's provider, unless a provider exists.
  void Initialize() override;
  /// Uses `provider`, unless a provider exists; for builds without the SDK.
  void Attach(std::unique_ptr<IRateUsProvider> provider);
  bool ShowRateUs() override;
  bool ShowCustomRateUs(int rate) override;

 private:
  IRateUsProvider& Provider() const;
  std::unique_ptr<IRateUsProvider> provider_;
};

/// The rating provider over the SDK.
class RateUsProviderPlover : public IRateUsProvider {
 public:
  bool ShowRateUs() override;
  bool ShowCustomRateUs(int rate) override;
};

}  // namespace game::wrapper
