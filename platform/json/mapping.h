#pragma once
/// Maps C++ values to JSON and back: one set of rules for every record of the code base.
///
/// A record lists its members once:
///
///     struct Level {
///       std::string id; int score = 0; std::optional<Setting> setting;
///       static void JsonMembers(platform::json::Members<Level>& m) {
///         m("id", &Level::id); m("score", &Level::score); m("setting", &Level::setting);
///       }
///     };
///
/// Reading creates a fresh record with its constructor defaults, then, for each listed member,
/// looks up its key (exactly, else ignoring letter case); a missing key or a JSON null keeps the
/// default, other keys are skipped. Every member is replaced by a newly read value, never
/// filled in place. Writing emits the members in listed order, leaving out those whose value is
/// none (an empty optional, a null shared_ptr). Enumerations are their integer values.
/// A record with private members or a private default constructor befriends
/// `platform::json::Access`. Other value types join by specialising `Codec<T>`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/json.h"
#include "platform/json/read.h"

namespace platform::json {

template <class T>
class Members;

/// The mapping's way into a record: befriend it to map private members or construct through a
/// private default constructor.
struct Access {
  /// True for a type that lists its members with a static JsonMembers(Members<T>&).
  template <class T>
  static constexpr bool kIsRecord = requires(Members<T>& m) { T::JsonMembers(m); };

  /// Asks the record for its member list.
  template <class T>
  static void Describe(Members<T>& members) {
    T::JsonMembers(members);
  }

  /// A record with its constructor defaults.
  template <class T>
  static T Construct() {
    return T();
  }
};

/// How values of type T become JSON and back. Specialise it for a value type of your own with
/// `static T Read(const Json&)` and `static Json Write(const T&)`, plus
/// `static bool IsNone(const T&)` when some values mean "nothing" and are left out of records.
template <class T>
struct Codec {
  static_assert(sizeof(T) == 0,
                "no JSON mapping for this type: give it a static JsonMembers(Members<T>&) "
                "or specialise platform::json::Codec<T>");
};

/// True when `value` means "nothing" and a record should not write its key.
template <class T>
bool IsNone(const T& value) {
  if constexpr (requires { Codec<T>::IsNone(value); }) {
    return Codec<T>::IsNone(value);
  } else {
    return false;
  }
}

/// The list of a record's members, as its JsonMembers function declares them.
template <class T>
class Members {
 public:
  /// One mapped member: its key and how to read and write it.
  struct Entry {
    std::string name;
    std::function<void(T&, const Json&)> read;       ///< replaces the member with a read value
    std::function<void(const T&, Json&)> write;      ///< adds the member to an object unless none
  };

  /// Maps `member` (of T or of a base of T) to the key `name`.
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  Members& operator()(std::string_view name, M C::*member) {
    static_assert(!std::is_const_v<M>, "a mapped member must be assignable");
    std::string key(name);
    entries_.push_back(Entry{
        key,
        [member](T& record, const Json& value) { static_cast<C&>(record).*member = Codec<M>::Read(value); },
        [member, key](const T& record, Json& out) {
          const M& value = static_cast<const C&>(record).*member;
          if (!IsNone(value)) out[key] = Codec<M>::Write(value);
        }});
    return *this;
  }

  /// Adds every member that the record base B lists, so a derived record need not repeat them.
  template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
  Members& Include() {
    for (const auto& entry : Members<B>::Of().Entries()) {
      entries_.push_back(Entry{
          entry.name, [read = entry.read](T& record, const Json& value) { read(static_cast<B&>(record), value); },
          [write = entry.write](const T& record, Json& out) { write(static_cast<const B&>(record), out); }});
    }
    return *this;
  }

  /// The members in the order they were listed.
  const std::vector<Entry>& Entries() const { return entries_; }

  /// The member list of T, built once on first use; never changed afterwards, so worker
  /// threads may read records concurrently.
  static const Members& Of() {
    static const Members table = [] {
      Members members;
      Access::Describe(members);
      members.CheckUnique();
      return members;
    }();
    return table;
  }

 private:
  void CheckUnique() const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      for (std::size_t j = i + 1; j < entries_.size(); ++j) {
        if (entries_[i].name == entries_[j].name) {
          throw std::logic_error("JSON member \"" + entries_[i].name + "\" is listed twice");
        }
      }
    }
  }

  std::vector<Entry> entries_;
};

/// Reads a T from a JSON value by the mapping rules; throws ReadError naming the bad value's path.
template <class T>
T FromJsonValue(const Json& value) {
  return Codec<T>::Read(value);
}

/// Writes a T as a JSON value by the mapping rules.
template <class T>
Json ToJsonValue(const T& value) {
  return Codec<T>::Write(value);
}

/// The member `key` of `object` (matched as records match keys) read as T, or `fallback` when
/// it is missing or null. Throws ReadError when `object` is not an object or the value is bad.
template <class T>
T ReadMember(const Json& object, std::string_view key, T fallback) {
  const Json* member = FindMember(ExpectObject(object), key);
  if (member == nullptr || member->is_null()) return fallback;
  return AtKey(key, [&] { return Codec<T>::Read(*member); });
}

/// The member `key` of `object` read as T; throws ReadError when it is missing or null.
template <class T>
T RequireMember(const Json& object, std::string_view key) {
  const Json* member = FindMember(ExpectObject(object), key);
  if (member == nullptr || member->is_null()) throw ReadError(std::string(key), "missing");
  return AtKey(key, [&] { return Codec<T>::Read(*member); });
}

// ---- the built-in mappings ----

/// Records: objects keyed by member name.
template <class T>
  requires Access::kIsRecord<T>
struct Codec<T> {
  static T Read(const Json& value) {
    if (!value.is_object()) throw ReadError({}, "expected an object, found " + DescribeValue(value));
    T record = Access::Construct<T>();
    for (const auto& entry : Members<T>::Of().Entries()) {
      const Json* member = FindMember(value, entry.name);
      if (member == nullptr || member->is_null()) continue;
      AtKey(entry.name, [&] { entry.read(record, *member); });
    }
    return record;
  }
  static Json Write(const T& record) {
    Json out = Json::object();
    for (const auto& entry : Members<T>::Of().Entries()) entry.write(record, out);
    return out;
  }
};

/// Booleans.
template <>
struct Codec<bool> {
  static bool Read(const Json& value) { return ReadBool(value); }
  static Json Write(bool value) { return Json(value); }
};

/// Integers of every width and signedness.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
  static T Read(const Json& value) { return ReadInteger<T>(value); }
  static Json Write(T value) { return Json(value); }
};

namespace detail {
/// A float widened to the double with the same shortest text, so 0.1f writes as 0.1.
double WidenFloat(float value);
}  // namespace detail

/// Floating-point numbers.
template <class T>
  requires std::is_floating_point_v<T>
struct Codec<T> {
  static T Read(const Json& value) { return ReadFloat<T>(value); }
  static Json Write(T value) {
    if constexpr (std::is_same_v<T, float>) {
      return Json(detail::WidenFloat(value));
    } else {
      return Json(static_cast<double>(value));
    }
  }
};

/// Enumerations, as the integer values of their underlying type.
template <class T>
  requires std::is_enum_v<T>
struct Codec<T> {
  using Underlying = std::underlying_type_t<T>;
  static T Read(const Json& value) { return static_cast<T>(Codec<Underlying>::Read(value)); }
  static Json Write(T value) { return Json(static_cast<Underlying>(value)); }
};

/// Strings.
template <>
struct Codec<std::string> {
  static std::string Read(const Json& value) { return ReadString(value); }
  static Json Write(const std::string& value) { return Json(value); }
};

/// Raw JSON, kept as it stands.
template <>
struct Codec<Json> {
  static Json Read(const Json& value) { return value; }
  static Json Write(const Json& value) { return value; }
};

/// Optional values: null reads as empty; an empty one is none (left out of records, null elsewhere).
template <class T>
struct Codec<std::optional<T>> {
  static std::optional<T> Read(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return Codec<T>::Read(value);
  }
  static Json Write(const std::optional<T>& value) { return value ? Codec<T>::Write(*value) : Json(nullptr); }
  static bool IsNone(const std::optional<T>& value) { return !value.has_value(); }
};

/// Shared values (usually `std::shared_ptr<const T>`): null reads as a null pointer, which is none.
template <class T>
struct Codec<std::shared_ptr<T>> {
  using Value = std::remove_const_t<T>;
  static std::shared_ptr<T> Read(const Json& value) {
    if (value.is_null()) return nullptr;
    return std::make_shared<Value>(Codec<Value>::Read(value));
  }
  static Json Write(const std::shared_ptr<T>& value) { return value ? Codec<Value>::Write(*value) : Json(nullptr); }
  static bool IsNone(const std::shared_ptr<T>& value) { return value == nullptr; }
};

/// Arrays.
template <class T, class A>
struct Codec<std::vector<T, A>> {
  static std::vector<T, A> Read(const Json& value) {
    ExpectArray(value);
    std::vector<T, A> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      AtIndex(i, [&] { out.push_back(Codec<T>::Read(value[i])); });
    }
    return out;
  }
  static Json Write(const std::vector<T, A>& values) {
    Json out = Json::array();
    for (const auto& element : values) out.push_back(Codec<T>::Write(element));
    return out;
  }
};

/// Dictionaries keyed by string or by integer (written as decimal keys), in key order.
template <class K, class V, class C, class A>
  requires(std::is_same_v<K, std::string> || (std::is_integral_v<K> && !std::is_same_v<K, bool>))
struct Codec<std::map<K, V, C, A>> {
  static std::map<K, V, C, A> Read(const Json& value) {
    ExpectObject(value);
    std::map<K, V, C, A> out;
    for (const auto& [key, element] : value.items()) {
      AtKey(key, [&] {
        if constexpr (std::is_same_v<K, std::string>) {
          out.insert_or_assign(key, Codec<V>::Read(element));
        } else {
          out.insert_or_assign(ReadInteger<K>(Json(key)), Codec<V>::Read(element));
        }
      });
    }
    return out;
  }
  static Json Write(const std::map<K, V, C, A>& values) {
    Json out = Json::object();
    for (const auto& [key, element] : values) {
      if constexpr (std::is_same_v<K, std::string>) {
        out[key] = Codec<V>::Write(element);
      } else {
        out[std::to_string(key)] = Codec<V>::Write(element);
      }
    }
    return out;
  }
};

}  // namespace platform::json
