#pragma once
/// The registry of the game's long-lived services, looked up by their interface type.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "meta/errors.h"

namespace game::meta {

/// The marker base of every service kept in ServicesFactory.
class IService {
 public:
  virtual ~IService() = default;
};

/// One process-wide map from a service interface to its service. Main thread only.
class ServicesFactory {
 public:
  ServicesFactory() = delete;

  /// Registers `service` under the interface T; a second registration under T is ignored.
  template <class T>
  static void Registry(std::shared_ptr<IService> service) {
    Services().try_emplace(std::type_index(typeid(T)), std::move(service));
  }

  /// The service registered under T. Throws InvalidOperationError "Don't contains service type
  /// <T>" when there is none (or it does not implement T).
  template <class T>
  static T& GetService() {
    const auto found = Services().find(std::type_index(typeid(T)));
    T* service = found == Services().end() ? nullptr : dynamic_cast<T*>(found->second.get());
    if (service == nullptr) throw InvalidOperationError("Don't contains service type " + TypeName(typeid(T)));
    return *service;
  }

  /// Forgets every registration. For tests; the game never calls it.
  static void ClearForTests() { Services().clear(); }

  /// The full, readable name of a type ("game::meta::IContentService").
  static std::string TypeName(const std::type_info& type);

 private:
  static std::map<std::type_index, std::shared_ptr<IService>>& Services();
};

}  // namespace game::meta
