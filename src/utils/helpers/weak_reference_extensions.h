#pragma once
/// Reading weak references: the object when it is still there, none when it is gone.

#include <memory>

#include "platform/engine/ref.h"

namespace game::utils::WeakReferenceExtensions {

/// The referenced object, or none when it has been released.
template <class T>
std::shared_ptr<T> GetValue(const std::weak_ptr<T>& reference) {
  return reference.lock();
}

/// The referenced engine object, or nullptr when it has been destroyed.
template <class T>
T* GetValue(const platform::engine::Ref<T>& reference) {
  return reference.get();
}

}  // namespace game::utils::WeakReferenceExtensions
