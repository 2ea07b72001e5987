#pragma once
/// How each kind of field value is read from and written to scene JSON.
/// Numbers and strings as themselves, vectors as arrays, colours as arrays or "#RRGGBB",
/// rotations as Euler degrees, references as {"ref": ID}, resources as {"asset": "Path"}.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/reflect.h"
#include "platform/math/math.h"

namespace platform::engine {

namespace detail {
[[noreturn]] void FieldError(const ReadContext& ctx, std::string_view expected, const Json& got);
double ReadNumber(const Json& j, const ReadContext& ctx);
void ReadFloats(const Json& j, float* out, int count, const ReadContext& ctx);
Json WriteFloats(const float* values, int count);
/// The object itself, one of its components, or its object, whichever `accept` takes.
Object* FindTarget(Object* found, bool (*accept)(Object*));
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static void Read(const Json& j, bool& v, ReadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<long long>() != 0;
    else detail::FieldError(ctx, "true or false", j);
  }
  static Json Write(bool v, WriteContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    double d = detail::ReadNumber(j, ctx);
    if (d != std::floor(d) || d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
        d > static_cast<double>(std::numeric_limits<T>::max()))
      detail::FieldError(ctx, "a whole number in range", j);
    v = static_cast<T>(d);
  }
  static Json Write(T v, WriteContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& v, ReadContext& ctx) { v = static_cast<T>(detail::ReadNumber(j, ctx)); }
  static Json Write(T v, WriteContext&) { return v; }
};

/// Enumerations are stored as their numbers.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    U u{};
    FieldTraits<U>::Read(j, u, ctx);
    v = static_cast<T>(u);
  }
  static Json Write(T v, WriteContext& ctx) { return FieldTraits<U>::Write(static_cast<U>(v), ctx); }
};

template <>
struct FieldTraits<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext& ctx) {
    if (!j.is_string()) detail::FieldError(ctx, "a string", j);
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, WriteContext&) { return v; }
};

#define TR_FLOAT_ARRAY_TRAITS(Type, N, ...)                                              \
  template <>                                                                            \
  struct FieldTraits<Type> {                                                             \
    static void Read(const Json& j, Type& v, ReadContext& ctx) {                         \
      float f[N];                                                                        \
      detail::ReadFloats(j, f, N, ctx);                                                  \
      v = Type{__VA_ARGS__};                                                             \
    }                                                                                    \
    static Json Write(const Type& v, WriteContext&);                                     \
  };

TR_FLOAT_ARRAY_TRAITS(math::Vector2, 2, f[0], f[1])
TR_FLOAT_ARRAY_TRAITS(math::Vector3, 3, f[0], f[1], f[2])
TR_FLOAT_ARRAY_TRAITS(math::Vector4, 4, f[0], f[1], f[2], f[3])
TR_FLOAT_ARRAY_TRAITS(math::Rect, 4, f[0], f[1], f[2], f[3])
#undef TR_FLOAT_ARRAY_TRAITS

template <>
struct FieldTraits<math::Vector2Int> {
  static void Read(const Json& j, math::Vector2Int& v, ReadContext& ctx);
  static Json Write(const math::Vector2Int& v, WriteContext&);
};
template <>
struct FieldTraits<math::Vector3Int> {
  static void Read(const Json& j, math::Vector3Int& v, ReadContext& ctx);
  static Json Write(const math::Vector3Int& v, WriteContext&);
};

/// Layer masks: the bit set as a number, or a list of layer names.
template <>
struct FieldTraits<LayerMask> {
  static void Read(const Json& j, LayerMask& v, ReadContext& ctx);
  static Json Write(const LayerMask& v, WriteContext&) { return v.value; }
};

/// Rotations: three Euler angles in degrees (Z, then X, then Y), or four quaternion numbers.
template <>
struct FieldTraits<math::Quaternion> {
  static void Read(const Json& j, math::Quaternion& v, ReadContext& ctx);
  static Json Write(const math::Quaternion& v, WriteContext&);
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or an HTML string "#RRGGBB[AA]".
template <>
struct FieldTraits<math::Color> {
  static void Read(const Json& j, math::Color& v, ReadContext& ctx);
  static Json Write(const math::Color& v, WriteContext&);
};

template <>
struct FieldTraits<math::Bounds> {
  static void Read(const Json& j, math::Bounds& v, ReadContext& ctx);
  static Json Write(const math::Bounds& v, WriteContext&);
};

/// Curves: {"keys": [[time, value, inTangent, outTangent], ...]}.
template <>
struct FieldTraits<math::AnimationCurve> {
  static void Read(const Json& j, math::AnimationCurve& v, ReadContext& ctx);
  static Json Write(const math::AnimationCurve& v, WriteContext&);
};

/// Lists: JSON arrays, each element read with its own traits.
template <class T>
struct FieldTraits<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    if (!j.is_array()) detail::FieldError(ctx, "an array", j);
    std::vector<T> out;
    out.reserve(j.size());
    std::string base = ctx.path;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.path = base + "[" + std::to_string(i) + "]";
      out.emplace_back();
      FieldTraits<T>::Read(j[i], out.back(), ctx);
    }
    ctx.path = base;
    v = std::move(out);
  }
  static Json Write(const std::vector<T>& v, WriteContext& ctx) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldTraits<T>::Write(e, ctx));
    return out;
  }
};

/// References to objects and components: {"ref": ID} (the object) or
/// {"ref": ID, "component": "Type"}; null leaves the reference unassigned.
template <class T>
struct FieldTraits<Ref<T>> {
  static bool Accept(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
  static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v = Ref<T>();
      return;
    }
    Object* found = detail::FindTarget(ctx.ResolveRef(j), &Accept);
    v = Ref<T>(found ? dynamic_cast<T*>(found) : nullptr);
  }
  static Json Write(const Ref<T>& v, WriteContext& ctx) {
    T* target = v.get();
    if (target == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) return ctx.WriteRef(target);
    else return ctx.WriteRef(dynamic_cast<const Object*>(target));
  }
};

/// Resources: {"asset": "Folder/Name"} loaded through Resources, shared by identity.
template <class T>
  requires std::is_base_of_v<Resource, T>
struct FieldTraits<std::shared_ptr<T>> {
  static void Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v = std::dynamic_pointer_cast<T>(ctx.ResolveResource(j, typeid(T), T::ResourceTypeName()));
  }
  static Json Write(const std::shared_ptr<T>& v, WriteContext& ctx) {
    if (!v) return nullptr;
    return ctx.WriteResource(std::static_pointer_cast<Resource>(v));
  }
};

/// Plain nested records that list their own fields: JSON objects.
template <class T>
struct FieldTraits<T, std::enable_if_t<HasOwnFields<T> && !std::is_base_of_v<Object, T>>> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_object()) detail::FieldError(ctx, "an object", j);
    std::string base = ctx.path;
    for (const auto& e : FieldsOf<T>().entries()) {
      auto it = j.find(e.name);
      if (it == j.end()) continue;
      ctx.path = base + "." + e.name;
      e.read(v, *it, ctx);
    }
    ctx.path = base;
  }
  static Json Write(const T& v, WriteContext& ctx) {
    Json out = Json::object();
    for (const auto& e : FieldsOf<T>().entries()) out[e.name] = e.write(v, ctx);
    return out;
  }
};

}  // namespace platform::engine
