#pragma once
/// The root of everything a `Ref` can point at, and the table of generation-checked handles.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform::engine {
struct TypeInfo;
}

namespace platform::engine {

/// Thrown when code dereferences a handle whose object has been destroyed.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Thrown when code dereferences a handle that was never set (a field left empty in a scene).
class UnassignedReferenceError : public MissingReferenceError {
 public:
  using MissingReferenceError::MissingReferenceError;
};

/// A slot index and the generation it had when the handle was taken.
struct ObjectHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 never names a live object
  friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

/// Base of scene objects and components: owns a slot in the handle table for its lifetime.
/// Destroying marks the slot dead at once; the memory goes later, at a safe point of the frame.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Registered type information (every concrete engine type overrides this via TR_TYPE).
  virtual const TypeInfo& GetType() const = 0;

  /// The handle that `Ref`s to this object carry.
  ObjectHandle Handle() const { return handle_; }
  /// False once the object was destroyed (even while its memory still exists).
  bool IsAlive() const;

  /// True when the handle still names a live object.
  static bool IsAlive(ObjectHandle handle);
  /// The live object behind a handle, or nullptr.
  static Object* Resolve(ObjectHandle handle);

 protected:
  /// Kills every handle to this object. Idempotent.
  void MarkDead();

 private:
  ObjectHandle handle_;
};

}  // namespace platform::engine
