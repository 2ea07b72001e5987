/*
 * Owns a single consent provider, forwards each question to it, and implements the provider that
 * asks the SDK.
 */
#include "wrapper/gdpr_manager.h"

#include <stdexcept>

#include "platform/sdk/plover.h"

namespace game::wrapper {

using platform::sdk::Plover;

// A repeated call still builds a provider, but Attach drops it and keeps the first.
void GDPRManager::Initialize() { Attach(std::make_unique<GDPRProviderPlover>()); }

void GDPRManager::Attach(std::unique_ptr<IGDPRProvider> provider) {
  // A null provider is ignored too, so a later call can still attach a real one.
  if (provider_ || !provider) return;
  provider_ = std::move(provider);
  // Goes through the member because the parameter is empty after the move.
  provider_->Initialize();
}

IGDPRProvider& GDPRManager::Provider() const {
  if (!provider_) throw std::logic_error("The consent manager has no provider: call Initialize first");
  return *provider_;
}

std::optional<bool> GDPRManager::IsGdprApplicable() { return Provider().IsGdprApplicable(); }
void GDPRManager::RevokeGdprConsent() { Provider().RevokeGdprConsent(); }
std::string GDPRManager::GetPrivacyPolicyLink() { return Provider().GetPrivacyPolicyLink(); }

// An optional holding false still tests as true, so check for a value first, then read it.
std::optional<bool> GDPRProviderPlover::IsGdprApplicable() { return Plover::isGdprApplicable(); }
void GDPRProviderPlover::RevokeGdprConsent() { Plover::revokeGdprConsent(); }
std::string GDPRProviderPlover::GetPrivacyPolicyLink() { return Plover::GetPrivacyPolicyLink(); }

}  // namespace game::wrapper
