/*
 * Keeps the service map in a function-local static, built on first use, and makes type names
 * readable for GetService's error text.
 */
#include "meta/services_factory.h"

#include <cxxabi.h>

#include <cstdlib>

namespace game::meta {

std::map<std::type_index, std::shared_ptr<IService>>& ServicesFactory::Services() {
  static std::map<std::type_index, std::shared_ptr<IService>> services;
  return services;
}

std::string ServicesFactory::TypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // A failed demangling falls back to the raw name.
  if (status != 0 || demangled == nullptr) return type.name();
  std::string name(demangled);
  std::free(demangled);
  return name;
}

}  // namespace game::meta
