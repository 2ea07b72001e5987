#pragma once
/// `LockAttribute`: the mark on a serialised field whose value a replacing theme template keeps.
/// A field list marks such a field with the flags `LockAttribute(isLockChild)`, most simply
/// through `LockField(f, "name", &Type::member, isLockChild)`:
/// - without `isLockChild` the template's value of the field stays;
/// - with `isLockChild` (on a record or a list of records) the replaced object's value is
///   written, and inside it only the locked fields (element by element for a list, as far as
///   the template's list reaches) keep the template's values.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/reflect.h"

namespace game::level {

/// The theme's own field-flag bit beside the platform's `Locked`: merge the locked parts inside.
inline constexpr platform::engine::FieldFlags kLockChildFlag = static_cast<platform::engine::FieldFlags>(1u << 8);

constexpr platform::engine::FieldFlags LockAttribute(bool isLockChild = false) {
  return isLockChild ? platform::engine::FieldFlags::Locked | kLockChildFlag : platform::engine::FieldFlags::Locked;
}
constexpr bool IsLocked(platform::engine::FieldFlags flags) {
  return platform::engine::HasFlag(flags, platform::engine::FieldFlags::Locked);
}
constexpr bool IsLockChild(platform::engine::FieldFlags flags) {
  return IsLocked(flags) && platform::engine::HasFlag(flags, kLockChildFlag);
}

/// How the locked parts inside one value type merge, for values known only by their type.
struct LockMerge {
  /// `merged` holds the replaced value; its locked parts take the values of `kept`.
  std::function<void(void* merged, const void* kept)> keepLocked;
  /// `dst` (holding the template's value) becomes `replaced` with the locked parts of `dst` kept.
  std::function<void(void* dst, const void* replaced)> assignKeepingLocked;
};
/// The merge registered for a value type, or nullptr.
const LockMerge* FindLockMerge(std::type_index type);
void AddLockMerge(std::type_index type, LockMerge merge);

namespace lock_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
constexpr bool IsFieldRecord = platform::engine::HasOwnFields<T> && !std::is_base_of_v<platform::engine::Object, T>;

template <class R>
void KeepLockedFields(R& merged, const R& kept) {
  for (const auto& e : platform::engine::FieldsOf<R>().entries()) {
    if (!IsLocked(e.flags)) continue;
    if (IsLockChild(e.flags)) {
      // Without a registered merge the replaced value stands.
      if (const LockMerge* m = FindLockMerge(e.valueType)) m->keepLocked(e.mutableAddress(merged), e.address(kept));
      continue;
    }
    e.assign(e.mutableAddress(merged), e.address(kept));
  }
}
}  // namespace lock_detail

/// Inside `merged` (a record, or a list of records) the locked fields take the values of `kept`;
/// for a list element by element, as far as both lists reach. Other values stay as they are.
template <class F>
void KeepLocked(F& merged, const F& kept) {
  if constexpr (lock_detail::IsVector<F>::value) {
    if constexpr (lock_detail::IsFieldRecord<typename F::value_type>) {
      for (std::size_t k = 0; k < merged.size() && k < kept.size(); ++k)
        lock_detail::KeepLockedFields(merged[k], kept[k]);
    }
  } else if constexpr (lock_detail::IsFieldRecord<F>) {
    lock_detail::KeepLockedFields(merged, kept);
  }
}

/// `dst = replaced`, except that the locked fields inside keep the values `dst` held.
template <class F>
void AssignKeepingLocked(F& dst, const F& replaced) {
  F merged = replaced;
  KeepLocked(merged, dst);
  dst = std::move(merged);
}

template <class F>
void RegisterLockMerge() {
  AddLockMerge(typeid(F),
               LockMerge{[](void* merged, const void* kept) { KeepLocked(*static_cast<F*>(merged), *static_cast<const F*>(kept)); },
                         [](void* dst, const void* replaced) {
                           AssignKeepingLocked(*static_cast<F*>(dst), *static_cast<const F*>(replaced));
                         }});
}

/// Lists a locked field (see `LockAttribute`) and registers how its value type merges.
template <class C, class F>
void LockField(platform::engine::FieldList<C>& f, const char* name, F C::*member, bool isLockChild = false) {
  if (isLockChild) RegisterLockMerge<F>();
  f(name, member, LockAttribute(isLockChild));
}

}  // namespace game::level
