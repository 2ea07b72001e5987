/*
 * Builds readable log lines from types and scene objects, and filters out repeated messages.
 * Tagged logging puts the shortened type name in brackets before the message, while path logging
 * joins the object names from the root down. The pooled functions share one set of texts already
 * written, which lives as long as the program.
 */
#include "corlune/tools/debug_tools.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"

namespace corlune::tools::DebugTools {

using platform::core::Log;
using platform::core::LogLevel;

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer must release it with std::free
  // and not delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  // If demangling fails, the raw name from type_info is used, so there is still a text to shorten.
  std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
  // Keep what follows the last "::" outside template brackets.
  int depth = 0;
  std::size_t start = 0;
  // Testing i + 1 keeps the look-ahead inside the string and avoids the wrap-around that size() -
  // 1 would give for an empty one.
  for (std::size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    // In "a::B<c::D>" the first "::" sets start to 3; the second is at depth 1 and skipped,
    // leaving "B<c::D>".
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

namespace detail {
void LogTagged(const std::type_info& type, std::string_view message) {
  Log::Info("[" + ShortTypeName(type) + "] " + std::string(message));
}
}  // namespace detail

std::string ObjectPath(const platform::engine::SceneObject& sceneObject) {
  std::vector<const std::string*> names;
  // The walk goes from the object up to its root, so the names are collected leaf first and read
  // in reverse below.
  for (const auto* o = &sceneObject; o != nullptr; o = o->parent()) names.push_back(&o->name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

void LogObjectPath(const platform::engine::SceneObject& sceneObject) { Log::Info(ObjectPath(sceneObject)); }

void LogObjectPath(const platform::engine::SceneObject& sceneObject, std::string_view message) {
  Log::Info(ObjectPath(sceneObject) + " " + std::string(message));
}

namespace {
std::unordered_set<std::string>& MutablePool() {
  static std::unordered_set<std::string> pool;
  return pool;
}

bool WritePooled(LogLevel level, std::string_view message) {
  // The key is the text alone, without the level: a message already logged as Info is dropped when
  // it comes again as a Warning, and false is returned.
  if (!MutablePool().emplace(message).second) return false;
  Log::Write(level, message);
  return true;
}
}  // namespace

const std::unordered_set<std::string>& Pool() { return MutablePool(); }

bool LogPool(std::string_view message, const platform::engine::SceneObject*) {
  return WritePooled(LogLevel::Info, message);
}
bool LogWarningPool(std::string_view message, const platform::engine::SceneObject*) {
  return WritePooled(LogLevel::Warning, message);
}
bool LogErrorPool(std::string_view message, const platform::engine::SceneObject*) {
  return WritePooled(LogLevel::Error, message);
}

}  // namespace corlune::tools::DebugTools
