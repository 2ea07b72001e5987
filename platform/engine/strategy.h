#pragma once
/// Strategy fields: a component holds a plain object through an interface, and the scene file
/// chooses its class by name: {"type": "ClassName", "fields": {...}}; null (or no value) for none.
/// A strategy class registers under its interface with `TR_STRATEGY(Class, Interface)` and lists
/// its fields with the usual `static void Fields(FieldList<Class>&)`. The holding component owns
/// it: copying the holder (instantiation) makes a new strategy object from the written fields.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/resources.h"

namespace platform::engine {

/// The strategy classes registered under one interface `I`.
template <class I>
class StrategyRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<I>()> create;
    std::function<void(I&, const Json& fields, ReadContext&)> read;
    std::function<Json(const I&, WriteContext&)> write;
  };

  static bool Add(Entry entry) {
    for (const Entry& e : Entries())
      if (e.name == entry.name) return false;
    Entries().push_back(std::move(entry));
    return true;
  }
  static const Entry* Find(std::string_view name) {
    for (const Entry& e : Entries())
      if (e.name == name) return &e;
    return nullptr;
  }
  static const Entry* Find(const std::type_info& type) {
    for (const Entry& e : Entries())
      if (e.type == std::type_index(type)) return &e;
    return nullptr;
  }
  /// A new object of the named class, or nullptr when no class of that name is registered.
  static std::shared_ptr<I> Create(std::string_view name) {
    const Entry* e = Find(name);
    return e != nullptr ? e->create() : nullptr;
  }

 private:
  static std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
  }
};

/// Registers the strategy class `T` under its interface `I`; used by `TR_STRATEGY`.
template <class T, class I>
bool RegisterStrategy(const char* name) {
  static_assert(std::is_base_of_v<I, T>, "a strategy must implement its interface");
  static_assert(std::is_default_constructible_v<T>, "a strategy needs a default constructor");
  using Entry = typename StrategyRegistry<I>::Entry;
  return StrategyRegistry<I>::Add(Entry{
      name, typeid(T), [] { return std::shared_ptr<I>(std::make_shared<T>()); },
      [className = std::string(name)](I& target, const Json& fields, ReadContext& ctx) {
        T& self = dynamic_cast<T&>(target);
        const std::string base = ctx.path;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
          const typename FieldList<T>::Entry* field = nullptr;
          for (const auto& e : FieldsOf<T>().entries())
            if (e.name == it.key()) field = &e;
          if (field == nullptr) {
            core::Log::Warning(base + ": " + className + " has no field '" + it.key() + "'");
            continue;
          }
          ctx.path = base + "." + it.key();
          field->read(self, it.value(), ctx);
        }
        ctx.path = base;
      },
      [](const I& source, WriteContext& ctx) {
        const T& self = dynamic_cast<const T&>(source);
        Json out = Json::object();
        for (const auto& e : FieldsOf<T>().entries()) out[e.name] = e.write(self, ctx);
        return out;
      }});
}

/// A strategy field: {"type": "ClassName", "fields": {...}} or null.
template <class I>
  requires(std::is_polymorphic_v<I> && !std::is_base_of_v<Resource, I> && !std::is_base_of_v<Object, I>)
struct FieldTraits<std::shared_ptr<I>> {
  static void Read(const Json& j, std::shared_ptr<I>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_object()) detail::FieldError(ctx, "{\"type\": ..., \"fields\": {...}} or null", j);
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) detail::FieldError(ctx, "an object with a \"type\" name", j);
    const auto* entry = StrategyRegistry<I>::Find(type->template get<std::string>());
    if (entry == nullptr) detail::FieldError(ctx, "the name of a known strategy class", *type);
    std::shared_ptr<I> made = entry->create();
    if (auto fields = j.find("fields"); fields != j.end() && !fields->is_null()) {
      if (!fields->is_object()) detail::FieldError(ctx, "\"fields\" as an object", *fields);
      const std::string base = ctx.path;
      ctx.path = base + ".fields";
      entry->read(*made, *fields, ctx);
      ctx.path = base;
    }
    v = std::move(made);
  }

  static Json Write(const std::shared_ptr<I>& v, WriteContext& ctx) {
    if (!v) return nullptr;
    const I& value = *v;
    const auto* entry = StrategyRegistry<I>::Find(typeid(value));
    if (entry == nullptr) {
      // Set in code from a class that files cannot name: a copy goes without it.
      core::Log::Warning(std::string("A strategy of unregistered class '") + typeid(value).name() +
                         "' cannot be written; it is left out.");
      return nullptr;
    }
    Json out = Json::object();
    out["type"] = entry->name;
    Json fields = entry->write(value, ctx);
    if (!fields.empty()) out["fields"] = std::move(fields);
    return out;
  }
};

}  // namespace platform::engine

/// Put inside a plain strategy class: registers it by name under its interface, so that a
/// component's field of type `std::shared_ptr<Interface>` can choose it in a scene file.
#define TR_STRATEGY(Type, Interface)                                                                \
 private:                                                                                            \
  [[maybe_unused]] inline static const bool trStrategyRegistered_ =                                  \
      ::platform::engine::RegisterStrategy<Type, Interface>(#Type);                                  \
                                                                                                     \
 public:
