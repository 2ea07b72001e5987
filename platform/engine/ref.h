#pragma once
/// `Ref<T>`: a weak, generation-checked handle to a scene object, a component or an interface of one.

#include <type_traits>

#include "platform/engine/object.h"

namespace platform::engine {

/// A weak handle that knows when its object is gone. `alive()` asks whether the target exists,
/// `assigned()` whether it was ever set; `->` and `*` on a dead handle throw
/// `MissingReferenceError` (or `UnassignedReferenceError` when it was never set).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null Ref reads naturally
  Ref(T* target) { Assign(target); }  // NOLINT: taking a raw pointer inside one call is the common case

  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {  // NOLINT
    ptr_ = other.ptr_;
    handle_ = other.handle_;
  }

  /// True when the handle was set to an object at some point (even one that is gone now).
  bool assigned() const { return handle_.generation != 0; }
  /// True while the target exists.
  bool alive() const { return assigned() && Object::IsAlive(handle_); }
  explicit operator bool() const { return alive(); }

  /// The target, or nullptr when it is gone or was never set. Never throws.
  T* get() const { return alive() ? ptr_ : nullptr; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  ObjectHandle handle() const { return handle_; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

 private:
  template <class U>
  friend class Ref;

  void Assign(T* target) {
    if (target == nullptr) return;
    const Object* object;
    if constexpr (std::is_base_of_v<Object, T>) {
      object = target;
    } else {
      object = dynamic_cast<const Object*>(target);
    }
    if (object == nullptr) return;
    ptr_ = target;
    handle_ = object->Handle();
  }

  T& Checked() const {
    if (!assigned()) throw UnassignedReferenceError("The reference was never assigned.");
    if (!Object::IsAlive(handle_)) throw MissingReferenceError("The object of this reference has been destroyed.");
    return *ptr_;
  }

  T* ptr_ = nullptr;
  ObjectHandle handle_{};
};

}  // namespace platform::engine
