#pragma once
/// The studio's helpers that switch many scene objects on or off, or many behaviours' enabled
/// flags, at once. Every operation takes either a list of arguments with the flag first or a
/// sequence with the flag second.
///
/// A missing object is a null pointer or handle, or one that has been destroyed. The plain
/// forms skip missing ones; the `NotNull` forms require every element and, when one is
/// missing, throw std::invalid_argument before changing anything.

#include <cstddef>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace corlune::extensions::BehaviourExtensions {

namespace detail {

using platform::engine::Behaviour;
using platform::engine::Ref;
using platform::engine::SceneObject;

inline SceneObject* Present(SceneObject* object) {
  return object != nullptr && !object->destroyRequested() ? object : nullptr;
}
inline SceneObject* Present(const Ref<SceneObject>& object) { return Present(object.get()); }
inline SceneObject* Present(std::nullptr_t) { return nullptr; }

template <class B>
  requires std::is_base_of_v<Behaviour, B>
Behaviour* PresentBehaviour(B* behaviour) {
  return behaviour != nullptr && !behaviour->destroyRequested() ? behaviour : nullptr;
}
template <class B>
  requires std::is_base_of_v<Behaviour, B>
Behaviour* PresentBehaviour(const Ref<B>& behaviour) {
  return PresentBehaviour(behaviour.get());
}
inline Behaviour* PresentBehaviour(std::nullptr_t) { return nullptr; }

template <class T>
concept ObjectArgument = requires(const T& t) { Present(t); };
template <class T>
concept BehaviourArgument = requires(const T& t) { PresentBehaviour(t); };

[[noreturn]] inline void ThrowMissing(const char* operation, std::size_t index) {
  throw std::invalid_argument(std::string(operation) + ": element " + std::to_string(index) + " is missing");
}

template <class Range>
std::vector<SceneObject*> ObjectsOf(const Range& objects) {
  std::vector<SceneObject*> out;
  for (const auto& o : objects) out.push_back(Present(o));
  return out;
}
template <class Range>
std::vector<Behaviour*> BehavioursOf(const Range& behaviours) {
  std::vector<Behaviour*> out;
  for (const auto& b : behaviours) out.push_back(PresentBehaviour(b));
  return out;
}

inline void SetActiveSkipping(const std::vector<SceneObject*>& objects, bool isActive) {
  for (SceneObject* o : objects)
    if (o != nullptr) o->SetActive(isActive);
}
inline void SetActiveRequired(const std::vector<SceneObject*>& objects, bool isActive) {
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] == nullptr) ThrowMissing("SetActiveNotNull", i);
  for (SceneObject* o : objects) o->SetActive(isActive);
}
inline void SetEnableSkipping(const std::vector<Behaviour*>& behaviours, bool isEnable) {
  for (Behaviour* b : behaviours)
    if (b != nullptr) b->SetEnabled(isEnable);
}
inline void SetEnableRequired(const std::vector<Behaviour*>& behaviours, bool isEnable) {
  for (std::size_t i = 0; i < behaviours.size(); ++i)
    if (behaviours[i] == nullptr) ThrowMissing("SetEnableNotNull", i);
  for (Behaviour* b : behaviours) b->SetEnabled(isEnable);
}

}  // namespace detail

/// Sets the active flag of every given scene object, skipping missing ones.
template <detail::ObjectArgument... Objects>
void SetActive(bool isActive, const Objects&... objects) {
  detail::SetActiveSkipping({detail::Present(objects)...}, isActive);
}
/// The same for a sequence of objects.
template <std::ranges::input_range Range>
  requires detail::ObjectArgument<std::ranges::range_value_t<Range>>
void SetActive(const Range& objects, bool isActive) {
  detail::SetActiveSkipping(detail::ObjectsOf(objects), isActive);
}
/// Sets the enabled flag of every given behaviour, skipping missing ones.
template <detail::BehaviourArgument... Behaviours>
void SetEnable(bool isEnable, const Behaviours&... behaviours) {
  detail::SetEnableSkipping({detail::PresentBehaviour(behaviours)...}, isEnable);
}
/// The same for a sequence of behaviours.
template <std::ranges::input_range Range>
  requires detail::BehaviourArgument<std::ranges::range_value_t<Range>>
void SetEnable(const Range& behaviours, bool isEnable) {
  detail::SetEnableSkipping(detail::BehavioursOf(behaviours), isEnable);
}

/// Sets the active flag of every given object; each one must be present.
template <detail::ObjectArgument... Objects>
void SetActiveNotNull(bool isActive, const Objects&... objects) {
  detail::SetActiveRequired({detail::Present(objects)...}, isActive);
}
/// The same for a sequence of objects.
template <std::ranges::input_range Range>
  requires detail::ObjectArgument<std::ranges::range_value_t<Range>>
void SetActiveNotNull(const Range& objects, bool isActive) {
  detail::SetActiveRequired(detail::ObjectsOf(objects), isActive);
}
/// Sets the enabled flag of every given behaviour; each one must be present.
template <detail::BehaviourArgument... Behaviours>
void SetEnableNotNull(bool isEnable, const Behaviours&... behaviours) {
  detail::SetEnableRequired({detail::PresentBehaviour(behaviours)...}, isEnable);
}
/// The same for a sequence of behaviours.
template <std::ranges::input_range Range>
  requires detail::BehaviourArgument<std::ranges::range_value_t<Range>>
void SetEnableNotNull(const Range& behaviours, bool isEnable) {
  detail::SetEnableRequired(detail::BehavioursOf(behaviours), isEnable);
}

}  // namespace corlune::extensions::BehaviourExtensions
