/*
 * Builds, activates and tears down objects, and runs the Awake, OnEnable, OnDisable and OnDestroy
 * hooks. Creation attaches the transform, places the object in a scene or under a parent, and only
 * then activates it, because activation skips whatever is not active in the hierarchy. Destruction
 * has two phases: MarkDestroyed makes a subtree dead to look-ups while its memory stays, and
 * Finish later runs the last hooks and frees it. The flags awoken_, enableCalled_ and
 * destroyRequested_ make these steps repeatable, so a hook may itself enable, disable, add or
 * destroy things.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/transform.h"

namespace platform::engine {

namespace {
Engine& E() { return Engine::Current(); }

// Callers set their flags before the hook runs, and a logged exception does not roll them back: a
// behaviour whose Awake throws still counts as awoken and goes on to OnEnable.
template <class F>
void CallHook(Behaviour& b, const char* hook, F&& f) {
  // A failing hook must not take the frame down: log it the way the engine logs every hook.
  try {
    f();
  } catch (const std::exception& e) {
    core::Log::Error(std::string(b.GetType().name) + "." + hook + " on '" + b.name() + "': " + e.what());
  }
}
}  // namespace

// ---- Component / Behaviour -------------------------------------------------------------------

const TypeInfo& Component::StaticType() {
  static const TypeInfo& info = RegisterType<Component, void>("Component");
  return info;
}

const TypeInfo& Behaviour::StaticType() {
  static const TypeInfo& info = RegisterType<Behaviour, Component>("Behaviour");
  return info;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

platform::tasks::CancellationToken Component::GetCancellationTokenOnDestroy() {
  if (!destroySource_) {
    destroySource_ = std::make_unique<platform::tasks::CancellationTokenSource>();
    // A token first asked for after destruction comes back already cancelled, so late callers do
    // not wait for a signal that has passed.
    if (destroyRequested_) destroySource_->Cancel();
  }
  return destroySource_->Token();
}

Behaviour::~Behaviour() {
  // TryCurrent allows for a behaviour that outlives the engine; otherwise this undoes the
  // registration made in AttachRaw.
  if (Engine* e = Engine::TryCurrent()) e->UnregisterBehaviour(*this);
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object only the flag is stored; ActivateComponent reads it when the object
  // becomes active.
  if (destroyRequested() || !gameObject().activeInHierarchy()) return;
  if (value) Lifecycle::EnableBehaviour(*this);
  else Lifecycle::DisableBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyRequested() && gameObject().activeInHierarchy();
}

// ---- SceneObject -----------------------------------------------------------------------------

const TypeInfo& SceneObject::StaticType() {
  static const TypeInfo& info = [] () -> const TypeInfo& {
    auto t = std::make_unique<TypeInfo>();
    t->name = "SceneObject";
    t->type = typeid(SceneObject);
    return TypeRegistry::Add(std::move(t));
  }();
  return info;
}

SceneObject::SceneObject(Token, std::string name) : name_(std::move(name)) {}

// Popping from the back fixes the order, which clear() would not promise. The transform sits at
// index 0, so it outlives the other components.
SceneObject::~SceneObject() {
  // Children go first, then components from the last to the transform.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  return Create(std::move(name), parent, Transform::StaticType());
}

SceneObject* SceneObject::Create(std::string name, Transform* parent, const TypeInfo& transformType) {
  auto object = std::make_unique<SceneObject>(Token{}, std::move(name));
  std::unique_ptr<Object> created = transformType.create ? transformType.create() : nullptr;
  auto* asTransform = dynamic_cast<Transform*>(created.get());
  if (asTransform == nullptr) throw std::invalid_argument("Not a transform type: " + transformType.name);
  created.release();
  Lifecycle::AttachRaw(*object, std::unique_ptr<Component>(asTransform));
  SceneObject* raw = object.get();
  // A parent decides the scene; the active scene counts only for root objects. With neither
  // available, an "Untitled" scene is created to hold the object.
  Scene* scene = parent ? parent->gameObject().scene() : SceneManager::Instance().GetActiveScene();
  if (scene == nullptr) scene = SceneManager::Instance().CreateScene("Untitled");
  Lifecycle::Attach(std::move(object), scene, parent ? &parent->gameObject() : nullptr);
  Lifecycle::Activate(*raw);
  return raw;
}

namespace {
std::uint64_t gLayerChanges = 0;      // main thread only
std::uint64_t gComponentChanges = 0;  // main thread only
}  // namespace

std::uint64_t SceneObject::layerChangeCount() { return gLayerChanges; }
std::uint64_t SceneObject::componentChangeCount() { return gComponentChanges; }

void SceneObject::SetLayer(int value) {
  if (value < 0 || value > 31) throw std::out_of_range("Layer must be 0 to 31, got " + std::to_string(value));
  layer_ = value;
  // Counts calls, not differences: setting layer 5 on an object already on layer 5 still raises
  // it.
  ++gLayerChanges;
}

void SceneObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (destroyRequested_) return;
  bool before = activeInHierarchy_;
  RefreshActiveInHierarchy();
  // Hooks depend on the hierarchy state, not on the object's own flag. Under an inactive parent,
  // SetActive(true) leaves activeInHierarchy_ false before and after, so nothing runs until the
  // parent is activated.
  if (before == activeInHierarchy_) return;
  if (activeInHierarchy_) Lifecycle::Activate(*this);
  else Lifecycle::Deactivate(*this);
}

// Each object must be updated before its children, since they read its fresh value. A root without
// a scene counts as inactive, which keeps detached trees from running hooks.
void SceneObject::RefreshActiveInHierarchy() {
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.create || !type.IsA(Component::StaticType())) return nullptr;
  if (type.IsA(Transform::StaticType())) throw std::invalid_argument("An object has exactly one transform.");
  std::unique_ptr<Object> created = type.create();
  auto* component = static_cast<Component*>(created.release());
  AttachComponent(std::unique_ptr<Component>(component));
  return component;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  Lifecycle::AttachRaw(*this, std::move(component));
  // On an inactive object the component stays without Awake until Activate reaches it.
  if (activeInHierarchy_ && !destroyRequested_) Lifecycle::ActivateComponent(c);
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyRequested() && c->GetType().IsA(type)) return c.get();
  return nullptr;
}

bool SceneObject::TryGetComponent(const TypeInfo& type, Component** out) const {
  *out = GetComponent(type);
  return *out != nullptr;
}

platform::tasks::CancellationToken SceneObject::DestroyToken() {
  if (!destroySource_) {
    destroySource_ = std::make_unique<platform::tasks::CancellationTokenSource>();
    if (destroyRequested_) destroySource_->Cancel();
  }
  return destroySource_->Token();
}

// Created on first use, so objects nobody listens to carry no event. MarkDestroyed raises it only
// if it exists by then; asking for it afterwards does not make it fire.
platform::core::Event<>& SceneObject::Destroyed() {
  if (!destroyed_) destroyed_ = std::make_unique<platform::core::Event<>>();
  return *destroyed_;
}

platform::core::Event<>& SceneObject::Deactivated() {
  if (!deactivated_) deactivated_ = std::make_unique<platform::core::Event<>>();
  return *deactivated_;
}

// ---- Lifecycle -------------------------------------------------------------------------------

namespace {
void PreOrder(SceneObject& root, std::vector<Ref<SceneObject>>& out) {
  out.emplace_back(&root);
  for (const auto& child : root.children()) PreOrder(*child, out);
}
}  // namespace

// Runs no hooks. The owner is set first because a component reaches its name and transform through
// it.
void Lifecycle::AttachRaw(SceneObject& object, std::unique_ptr<Component> component) {
  component->owner_ = &object;
  if (auto* t = dynamic_cast<Transform*>(component.get())) object.transform_ = t;
  if (auto* b = dynamic_cast<Behaviour*>(component.get())) E().RegisterBehaviour(*b);
  object.components_.push_back(std::move(component));
  ++gComponentChanges;
}

// Awake runs once, even for a behaviour that is disabled. It may destroy the component or
// deactivate its owner, so both are checked again before OnEnable.
void Lifecycle::ActivateComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) CallHook(*b, "Awake", [&] { b->Awake(); });
  }
  if (c.destroyRequested_ || !c.owner_->activeInHierarchy()) return;
  if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->enabled_ && !c.enableCalled_) EnableBehaviour(*b);
}

void Lifecycle::EnableBehaviour(Behaviour& b) {
  if (b.enableCalled_) return;
  // Reached when something enables a behaviour before the activation pass gets to it, for example
  // from another component's Awake.
  if (!b.awoken_) {
    b.awoken_ = true;
    CallHook(b, "Awake", [&] { b.Awake(); });
    // If Awake calls SetEnabled(false), DisableBehaviour returns early because enableCalled_ is
    // still false, and this check then skips OnEnable, so neither hook of the pair runs.
    if (!b.isActiveAndEnabled()) return;
  }
  b.enableCalled_ = true;
  CallHook(b, "OnEnable", [&] { b.OnEnable(); });
  // Start is queued rather than run here, and enabling a behaviour that has already started does
  // not queue it again.
  if (!b.started_) E().QueueStart(b);
}

void Lifecycle::DisableBehaviour(Behaviour& b) {
  if (!b.enableCalled_) return;
  b.enableCalled_ = false;
  CallHook(b, "OnDisable", [&] { b.OnDisable(); });
}

// Works on snapshots of handles, because hooks can destroy objects or grow the lists being walked.
// Components and objects added by a hook are not missed: AttachComponent and Create activate them
// on their own.
void Lifecycle::Activate(SceneObject& root) {
  std::vector<Ref<SceneObject>> objects;
  PreOrder(root, objects);
  for (auto& ref : objects) {
    SceneObject* o = ref.get();
    if (o == nullptr || !o->activeInHierarchy()) continue;
    std::vector<Ref<Component>> components;
    components.reserve(o->components_.size());
    for (auto& c : o->components_) components.emplace_back(c.get());
    for (auto& cref : components) {
      Component* c = cref.get();
      if (c == nullptr || !o->activeInHierarchy()) continue;
      ActivateComponent(*c);
    }
  }
}

void Lifecycle::Deactivate(SceneObject& root) {
  std::vector<Ref<SceneObject>> objects;
  PreOrder(root, objects);
  for (auto& ref : objects) {
    SceneObject* o = ref.get();
    if (o == nullptr || o->activeInHierarchy()) continue;
    // Collected before any OnDisable runs, since that hook may change the component list. Only
    // behaviours that had OnEnable are taken, which keeps the two hooks paired.
    std::vector<Behaviour*> behaviours;
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enableCalled_) behaviours.push_back(b);
    for (Behaviour* b : behaviours)
      if (b->IsAlive() && !o->activeInHierarchy()) DisableBehaviour(*b);
    if (o->deactivated_ && ref.alive()) o->deactivated_->Invoke();
  }
}

// The flag is set before cancelling, so a cancellation callback that destroys the component again
// returns at once.
void Lifecycle::MarkDestroyed(Component& c) {
  if (c.destroyRequested_) return;
  c.destroyRequested_ = true;
  if (c.destroySource_) c.destroySource_->Cancel();
  c.MarkDead();
}

void Lifecycle::MarkDestroyed(SceneObject& root) {
  if (root.destroyRequested_) return;
  root.destroyRequested_ = true;
  root.MarkDead();
  for (auto& c : root.components_) MarkDestroyed(*c);
  for (auto& child : root.children_) MarkDestroyed(*child);
  // Children first, so subscriptions tied to a child end before their parent's.
  if (root.destroySource_) root.destroySource_->Cancel();
  if (root.destroyed_) root.destroyed_->Invoke();
}

void Lifecycle::Finish(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (b != nullptr) {
    DisableBehaviour(*b);
    if (b->awoken_) CallHook(*b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  // Taken before the erase, which frees the component and leaves c dangling.
  SceneObject& owner = *c.owner_;
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != owner.components_.end()) owner.components_.erase(it);
  ++gComponentChanges;
}

// OnDisable runs across the whole subtree before the first OnDestroy, and memory is freed only
// after the last one, so an OnDestroy hook can still reach the other objects of the subtree.
void Lifecycle::Finish(SceneObject& root) {
  ++gComponentChanges;
  std::vector<SceneObject*> objects;
  std::vector<Ref<SceneObject>> unused;
  // Raw pointers are safe here: nothing frees memory until the detach at the end.
  std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
    objects.push_back(&o);
    for (auto& child : o.children_) collect(*child);
  };
  collect(root);
  for (SceneObject* o : objects)
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) DisableBehaviour(*b);
  for (SceneObject* o : objects) {
    // Hooks may add components; walk by index.
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get()); b && b->awoken_)
        CallHook(*b, "OnDestroy", [&] { b->OnDestroy(); });
  }
  std::unique_ptr<SceneObject> owned = Detach(root);
  owned.reset();
}

// Hands ownership to the caller, or returns null when the object is in no list. The scene pointer
// and active state keep their old values until Attach recomputes them.
std::unique_ptr<SceneObject> Lifecycle::Detach(SceneObject& object) {
  std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
  if (object.parent_ != nullptr) list = &object.parent_->children_;
  else if (object.scene_ != nullptr) list = &object.scene_->roots_;
  std::unique_ptr<SceneObject> owned;
  if (list != nullptr) {
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &object; });
    if (it != list->end()) {
      owned = std::move(*it);
      list->erase(it);
    }
  }
  object.parent_ = nullptr;
  return owned;
}

std::unique_ptr<SceneObject> Lifecycle::NewDetached(std::string name) {
  return std::make_unique<SceneObject>(SceneObject::Token{}, std::move(name));
}

void Lifecycle::SetActiveRaw(SceneObject& object, bool active) { object.activeSelf_ = active; }

void Lifecycle::SetEnabledRaw(Behaviour& behaviour, bool enabled) { behaviour.enabled_ = enabled; }

// Leaves the child's scene and active state unset; attaching the top of the tree fills them in for
// every descendant.
void Lifecycle::AddChildRaw(SceneObject& parent, std::unique_ptr<SceneObject> child) {
  child->parent_ = &parent;
  parent.children_.push_back(std::move(child));
}

// Needs an object that already has its transform, and a scene when parent is null. Runs no hooks,
// so the caller decides when to activate.
void Lifecycle::Attach(std::unique_ptr<SceneObject> object, Scene* scene, SceneObject* parent, int index) {
  SceneObject& o = *object;
  auto& list = parent ? parent->children_ : scene->roots_;
  // Out-of-range positions append: with three siblings, index 1 makes the object second, while -1
  // or 7 becomes 3, the end.
  if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, std::move(object));
  o.parent_ = parent;
  // The scene must be set before the refresh, because a root's active state depends on having one.
  o.SetSceneRecursive(parent ? parent->scene_ : scene);
  o.RefreshActiveInHierarchy();
  o.transform_->MarkChanged();
}

}  // namespace platform::engine
