#pragma once
/// The field registry: every component type names its serialised fields once, and scene loading,
/// instantiation, copying fields by name and the type-by-name factory all work from that list.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/json/json.h"

namespace platform::engine {

class Object;
class Component;
class Resource;
struct TypeInfo;

using Json = platform::json::Json;

/// What a serialised field is, beyond its name and type.
enum class FieldFlags : unsigned {
  None = 0,
  Private = 1 << 0,  ///< a private field that scenes still set
  Locked = 1 << 1,   ///< kept when a theme template replaces the object's values
  Hidden = 1 << 2,   ///< not shown in tools; still serialised
};
constexpr FieldFlags operator|(FieldFlags a, FieldFlags b) {
  return static_cast<FieldFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(FieldFlags set, FieldFlags flag) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

/// A scene, template or field value that does not fit what the code expects.
class SerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What reading a field may need from the file being read: references and resources.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  /// Resolves `{"ref": ID, "component": "Type"}` (or another form a writer produced) to an object.
  /// Returns nullptr for an id that names nothing; throws for a malformed value.
  virtual Object* ResolveRef(const Json& value) = 0;
  /// Resolves `{"asset": "Path"}` (or a live resource written by a copy) for a resource type.
  virtual std::shared_ptr<Resource> ResolveResource(const Json& value, const std::type_info& type,
                                                    std::string_view typeName) = 0;
  /// Where in the file we are, for error messages ("objects[2].components[0].fields.speed").
  std::string path;
};

/// What writing a field may need: how to name objects and resources.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual Json WriteRef(const Object* target) = 0;
  virtual Json WriteResource(const std::shared_ptr<Resource>& resource) = 0;
};

/// How one value type is read, written and copied. Specialised in field_traits.h.
template <class T, class Enable = void>
struct FieldTraits;

/// One serialised field of a registered type.
struct FieldInfo {
  std::string name;
  FieldFlags flags = FieldFlags::None;
  std::type_index valueType = typeid(void);
  /// Read the field of `owner` (a Component of the registering type) from JSON.
  std::function<void(Object& owner, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const Object& owner, WriteContext& ctx)> write;
  /// Addresses of the value inside `owner`, for copying between fields of one value type.
  std::function<const void*(const Object& owner)> address;
  std::function<void*(Object& owner)> mutableAddress;
  /// Copies one value of `valueType` from `src` to `dst`.
  std::function<void(void* dst, const void* src)> assign;
};

/// A registered type (a component or a data asset): its name, base, factory and own fields.
struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Object>()> create;  ///< empty for abstract types
  std::vector<FieldInfo> fields;                       ///< own fields only; see AllFields

  /// True when this type is `other` or derives from it.
  bool IsA(const TypeInfo& other) const;
  /// Fields of the whole chain, base first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
};

/// Type-by-name factory and look-up of registered types.
class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(const std::type_info& type);
  /// A new object of the named type, or nullptr when the name is unknown or abstract.
  static std::unique_ptr<Object> Create(std::string_view name);
  static std::vector<const TypeInfo*> All();
  /// Used by the registration macro; do not call directly.
  static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

/// Collects fields of one class; a class lists its fields in `static void Fields(FieldList<Self>&)`.
/// Works for components and for plain nested structs alike.
template <class C>
class FieldList {
 public:
  struct Entry {
    std::string name;
    FieldFlags flags;
    std::type_index valueType;
    std::function<void(C&, const Json&, ReadContext&)> read;
    std::function<Json(const C&, WriteContext&)> write;
    std::function<const void*(const C&)> address;
    std::function<void*(C&)> mutableAddress;
    std::function<void(void*, const void*)> assign;
  };

  template <class F>
  FieldList& operator()(const char* name, F C::*member, FieldFlags flags = FieldFlags::None) {
    entries_.push_back(Entry{
        name, flags, typeid(F),
        [member](C& c, const Json& j, ReadContext& ctx) { FieldTraits<F>::Read(j, c.*member, ctx); },
        [member](const C& c, WriteContext& ctx) { return FieldTraits<F>::Write(c.*member, ctx); },
        [member](const C& c) -> const void* { return &(c.*member); },
        [member](C& c) -> void* { return &(c.*member); },
        [](void* dst, const void* src) { *static_cast<F*>(dst) = *static_cast<const F*>(src); }});
    return *this;
  }

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

template <class T>
concept HasOwnFields = requires(FieldList<T>& list) { T::Fields(list); };

/// The fields a class declares itself, as a cached list.
template <class C>
const FieldList<C>& FieldsOf() {
  static const FieldList<C> list = [] {
    FieldList<C> l;
    if constexpr (HasOwnFields<C>) C::Fields(l);
    return l;
  }();
  return list;
}

/// Registers a component type; called once per type from its `StaticType()`.
template <class T, class Base>
TypeInfo& RegisterType(const char* name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = typeid(T);
  if constexpr (!std::is_same_v<Base, void>) info->base = &Base::StaticType();
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  }
  if constexpr (HasOwnFields<T>) {
    for (const auto& e : FieldsOf<T>().entries()) {
      info->fields.push_back(FieldInfo{
          e.name, e.flags, e.valueType,
          [read = e.read](Object& c, const Json& j, ReadContext& ctx) { read(static_cast<T&>(c), j, ctx); },
          [write = e.write](const Object& c, WriteContext& ctx) { return write(static_cast<const T&>(c), ctx); },
          [addr = e.address](const Object& c) { return addr(static_cast<const T&>(c)); },
          [addr = e.mutableAddress](Object& c) { return addr(static_cast<T&>(c)); }, e.assign});
    }
  }
  return TypeRegistry::Add(std::move(info));
}

/// Copies every field of `dst`'s type that `src` also has, matched by name and value type.
/// `skip` may veto fields (the theme code keeps locked ones). Returns the number copied.
std::size_t CopyFieldsByName(const Object& src, Object& dst,
                             const std::function<bool(const FieldInfo&)>& skip = {});

}  // namespace platform::engine

/// Put inside a component or data-asset class: registers it with its base and gives it type
/// information. The type then loads from files by name, copies and instantiates with its fields.
#define TR_TYPE(Type, Base)                                                              \
 public:                                                                                      \
  using Super = Base;                                                                         \
  static const ::platform::engine::TypeInfo& StaticType() {                                   \
    static const ::platform::engine::TypeInfo& info = ::platform::engine::RegisterType<Type, Base>(#Type); \
    return info;                                                                              \
  }                                                                                           \
  const ::platform::engine::TypeInfo& GetType() const override { return StaticType(); }     \
                                                                                              \
 private:                                                                                     \
  [[maybe_unused]] inline static const ::platform::engine::TypeInfo& trRegistered_ = StaticType(); \
                                                                                              \
 public:

/// The usual spelling for components.
#define TR_COMPONENT(Type, Base) TR_TYPE(Type, Base)
