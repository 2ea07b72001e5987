#pragma once
/// Logging helpers: a message tagged with a type's name, an object's path in the hierarchy,
/// and "pooled" logs that write each text at most once per process.

#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>

namespace platform::engine {
class SceneObject;
}

namespace corlune::tools::DebugTools {

/// The short name of a type (without its namespaces): "SceneObject".
std::string ShortTypeName(const std::type_info& type);

/// Logs "[TypeName] message" at the ordinary level, naming the static type of `type`.
template <class T>
void LogObjectType(const T& type, std::string_view message);

/// The names of the object and all its ancestors, from the root down, joined by "/".
std::string ObjectPath(const platform::engine::SceneObject& sceneObject);
/// Logs the object's path.
void LogObjectPath(const platform::engine::SceneObject& sceneObject);
/// Logs the object's path, a space and the message.
void LogObjectPath(const platform::engine::SceneObject& sceneObject, std::string_view message);

/// The texts already logged through the pooled logs (shared by all three).
const std::unordered_set<std::string>& Pool();
/// Logs the message at the ordinary level unless the pool already holds it; true when logged.
/// The engine's log has no context object, so `target` is accepted and not written.
bool LogPool(std::string_view message, const platform::engine::SceneObject* target = nullptr);
/// The same at the warning level.
bool LogWarningPool(std::string_view message, const platform::engine::SceneObject* target = nullptr);
/// The same at the error level.
bool LogErrorPool(std::string_view message, const platform::engine::SceneObject* target = nullptr);

namespace detail {
void LogTagged(const std::type_info& type, std::string_view message);
}

template <class T>
void LogObjectType(const T& /*type*/, std::string_view message) {
  detail::LogTagged(typeid(T), message);
}

}  // namespace corlune::tools::DebugTools
