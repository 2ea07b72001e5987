#pragma once
/// The consent manager: data-protection consent and the privacy-policy link.

#include <memory>
#include <optional>
#include <string>

namespace game::wrapper {

/// The game's door to consent.
class IGDPRManager {
 public:
  virtual ~IGDPRManager() = default;
  /// Makes the provider (once).
  virtual void Initialize() = 0;
  /// Whether consent rules apply to the player; no value while the SDK has not decided.
  virtual std::optional<bool> IsGdprApplicable() = 0;
  /// Withdraws the player's consent.
  virtual void RevokeGdprConsent() = 0;
  /// The address of the privacy policy.
  virtual std::string GetPrivacyPolicyLink() = 0;
};

/// A back-end of the consent manager.
class IGDPRProvider {
 public:
  virtual ~IGDPRProvider() = default;
  virtual void Initialize() = 0;
  virtual std::optional<bool> IsGdprApplicable() = 0;
  virtual void RevokeGdprConsent() = 0;
  virtual std::string GetPrivacyPolicyLink() = 0;
};

/// Forwards to its provider, which it owns.
class GDPRManager : public IGDPRManager {
 public:
  /// Makes the SDK's provider, unless a provider exists.
  void Initialize() override;
  /// Uses `provider`, unless a provider exists; for builds without the SDK.
  void Attach(std::unique_ptr<IGDPRProvider> provider);
  std::optional<bool> IsGdprApplicable() override;
  void RevokeGdprConsent() override;
  std::string GetPrivacyPolicyLink() override;

 private:
  IGDPRProvider& Provider() const;
  std::unique_ptr<IGDPRProvider> provider_;
};

/// The consent provider over the SDK.
class GDPRProviderPlover : public IGDPRProvider {
 public:
  /// Nothing to prepare.
  void Initialize() override {}
  std::optional<bool> IsGdprApplicable() override;
  void RevokeGdprConsent() override;
  std::string GetPrivacyPolicyLink() override;
};

}  // namespace game::wrapper
