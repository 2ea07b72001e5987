/*
 * Turns trees of scene objects into JSON and back. Loading goes through HierarchyReader, which
 * builds a detached tree, queues field data on the way and fills the fields once the ids are
 * known; Place then hands the finished roots to a scene. Saving goes through HierarchyWriter,
 * which must number the whole set before it writes any of it, since references are written as
 * those numbers. Copying a live object chains the two, with side tables carrying what plain JSON
 * cannot name. The Instantiate functions set name and pose on the placed result and activate it
 * last.
 */
#include "platform/engine/serialization.h"

#include <unordered_map>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/lifecycle.h"

namespace platform::engine {

namespace {

// Keeps quoted JSON short in error messages: text over 60 characters is cut to 57 plus three dots,
// so the result is at most 60 long.
std::string Describe(const Json& j) {
  std::string s = j.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

/// Reads one hierarchy: builds objects and components first, then reads every field, so
/// references may point forwards and backwards within the file.
class HierarchyReader final : public ReadContext {
 public:
  explicit HierarchyReader(std::string_view source) : source_(source) {}

  // Borrowed tables, set just for copies and needed until Build returns. While one is null, a
  // "live" entry of its kind is ignored, so a file that contains one ends in the ordinary
  // "expected a ..." error.
  const std::vector<ObjectHandle>* liveObjects = nullptr;
  const std::vector<std::shared_ptr<Resource>>* liveResources = nullptr;

  // Needs `objects` to stay alive and unchanged during the call, because the queue points into it.
  // The new trees are owned by the local `roots` until the return, so an exception from any step
  // frees them.
  std::vector<std::unique_ptr<SceneObject>> Build(const Json& objects) {
    if (!objects.is_array()) Fail("objects", "expected an array of objects, got " + Describe(objects));
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (std::size_t i = 0; i < objects.size(); ++i)
      roots.push_back(BuildOne(objects[i], "objects[" + std::to_string(i) + "]", nullptr));
    for (auto& p : pending_) ReadFields(p);
    // A separate pass, so that when a component gets this call the fields of the other queued
    // components have been read too.
    for (auto& p : pending_) p.component->OnAfterDeserialize();
    return roots;
  }

  Object* ResolveRef(const Json& value) override {
    if (!value.is_object()) FailField("expected a reference {\"ref\": id}, got " + Describe(value));
    Object* target = nullptr;
    // A number past the end of the table gives a null reference, not an error.
    if (auto live = value.find("live"); live != value.end() && liveObjects != nullptr) {
      auto n = live->get<std::size_t>();
      if (n < liveObjects->size()) target = Object::Resolve((*liveObjects)[n]);
      return target;
    }
    auto ref = value.find("ref");
    if (ref == value.end() || !ref->is_number_integer()) FailField("expected a reference {\"ref\": id}, got " + Describe(value));
    auto it = ids_.find(ref->get<long long>());
    if (it == ids_.end()) FailField("no object with id " + std::to_string(ref->get<long long>()) + " in this file");
    SceneObject* object = it->second;
    auto comp = value.find("component");
    if (comp == value.end()) return object;
    if (!comp->is_string()) FailField("\"component\" must be a type name");
    const TypeInfo* type = TypeRegistry::Find(comp->get<std::string>());
    if (type == nullptr) FailField("unknown component type '" + comp->get<std::string>() + "'");
    // Counts down over the matching components, derived types included. With index 1 the first
    // match finds 1 and lowers it to 0, and the second finds 0 and is returned. Without an "index"
    // the first match wins.
    int index = 0;
    if (auto idx = value.find("index"); idx != value.end()) index = idx->get<int>();
    for (const auto& c : object->components()) {
      if (!c->GetType().IsA(*type)) continue;
      if (index-- == 0) return c.get();
    }
    FailField("object " + std::to_string(ref->get<long long>()) + " ('" + object->name() + "') has no " +
                   comp->get<std::string>());
  }

  // Separates two kinds of failure: a resource that cannot be found is logged and read as null, so
  // the rest still loads, while a malformed path becomes a SerializationError that stops the whole
  // load.
  std::shared_ptr<Resource> ResolveResource(const Json& value, const std::type_info& type,
                                            std::string_view typeName) override {
    if (value.is_object()) {
      if (auto live = value.find("live"); live != value.end() && liveResources != nullptr) {
        auto n = live->get<std::size_t>();
        return n < liveResources->size() ? (*liveResources)[n] : nullptr;
      }
      if (auto asset = value.find("asset"); asset != value.end() && asset->is_string()) {
        try {
          auto loaded = Resources::Load(asset->get<std::string>(), type, typeName);
          if (!loaded) core::Log::Error(source_ + ": " + path + ": missing resource '" + asset->get<std::string>() + "'");
          return loaded;
        } catch (const ResourcePathError& e) {
          FailField(e.what());
        }
      }
    }
    FailField("expected a resource {\"asset\": \"Path\"}, got " + Describe(value));
  }

 private:
  // One field block waiting for the second pass. Neither pointer owns: the component belongs to
  // the tree being built, and `fields` points into the JSON given to Build.
  struct PendingFields {
    Component* component;
    const Json* fields;
    std::string path;
    bool isTransform;
  };

  // For the building pass, where `path` is not set yet and the caller must say where in the
  // document it stands.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw SerializationError(source_ + ": " + where + ": " + what);
  }
  // Inside field reading: ReadFields adds the source.
  [[noreturn]] void FailField(const std::string& what) const { throw SerializationError(path + ": " + what); }

  // Builds one object and, by recursion, its subtree. `ids_` and `pending_` keep raw pointers to
  // what is made here; they stay valid when the owning unique_ptr moves, since the objects
  // themselves do not.
  std::unique_ptr<SceneObject> BuildOne(const Json& j, const std::string& at, SceneObject* parent) {
    if (!j.is_object()) Fail(at, "expected an object, got " + Describe(j));
    // An absent key gives nullptr and leaves the default in place. A key that is present with the
    // wrong type, null included, fails in the checks below.
    auto get = [&](const char* key) -> const Json* {
      auto it = j.find(key);
      return it == j.end() ? nullptr : &*it;
    };
    std::string name = "Object";
    if (auto* v = get("name")) {
      if (!v->is_string()) Fail(at + ".name", "expected a string");
      name = v->get<std::string>();
    }
    // Adds the name to the position for messages, as in objects[0]('Ball').children[2]('Lamp').
    std::string here = at + "('" + name + "')";
    auto object = Lifecycle::NewDetached(name);
    if (auto* v = get("tag")) {
      if (!v->is_string()) Fail(here + ".tag", "expected a string");
      object->SetTag(v->get<std::string>());
    }
    if (auto* v = get("layer")) {
      // Compares as long long before the value is narrowed to int below, so a large number cannot
      // wrap into the range 0 to 31.
      if (!v->is_number_integer() || v->get<long long>() < 0 || v->get<long long>() > 31)
        Fail(here + ".layer", "expected a layer from 0 to 31, got " + Describe(*v));
      object->SetLayer(v->get<int>());
    }
    if (auto* v = get("active")) {
      if (!v->is_boolean()) Fail(here + ".active", "expected true or false");
      Lifecycle::SetActiveRaw(*object, v->get<bool>());
    }
    if (auto* v = get("id")) {
      if (!v->is_number_integer()) Fail(here + ".id", "expected a whole number");
      // The id is optional, but an object without one cannot be the target of a reference. emplace
      // keeps the first entry and reports false for a repeated id.
      if (!ids_.emplace(v->get<long long>(), object.get()).second)
        Fail(here + ".id", "id " + std::to_string(v->get<long long>()) + " is used twice");
    }

    // The transform: its type (Transform unless said) and its fields.
    const Json* transform = get("transform");
    const TypeInfo* transformType = &Transform::StaticType();
    if (transform != nullptr) {
      if (!transform->is_object()) Fail(here + ".transform", "expected an object");
      if (auto t = transform->find("type"); t != transform->end()) {
        // A type that is not a string becomes nullptr, so it meets the same error as an unknown
        // name. The null test must come first in the condition below, as the other tests
        // dereference the pointer.
        transformType = t->is_string() ? TypeRegistry::Find(t->get<std::string>()) : nullptr;
        if (transformType == nullptr || !transformType->IsA(Transform::StaticType()) || !transformType->create)
          Fail(here + ".transform.type", "not a transform type: " + Describe(*t));
      }
    }
    {
      auto created = transformType->create();
      // The static_cast relies on the IsA check above. Ownership is released here and taken up
      // again by the unique_ptr on the next line, while `t` stays usable for the queue.
      auto* t = static_cast<Component*>(created.release());
      Lifecycle::AttachRaw(*object, std::unique_ptr<Component>(t));
      if (transform != nullptr) pending_.push_back({t, transform, here + ".transform", true});
    }

    if (auto* list = get("components")) {
      if (!list->is_array()) Fail(here + ".components", "expected an array");
      for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& cj = (*list)[i];
        std::string cat = here + ".components[" + std::to_string(i) + "]";
        if (!cj.is_object()) Fail(cat, "expected an object");
        auto t = cj.find("type");
        if (t == cj.end() || !t->is_string()) Fail(cat, "a component needs a \"type\"");
        const TypeInfo* type = TypeRegistry::Find(t->get<std::string>());
        // The type checks come before create() because the cast to Component further down has no
        // check of its own.
        if (type == nullptr || !type->IsA(Component::StaticType()))
          Fail(cat, "unknown component type '" + t->get<std::string>() + "'");
        if (type->IsA(Transform::StaticType())) Fail(cat, "the transform goes under \"transform\", not in components");
        if (!type->create) Fail(cat, "'" + type->name + "' is abstract");
        auto created = type->create();
        auto* c = static_cast<Component*>(created.release());
        Lifecycle::AttachRaw(*object, std::unique_ptr<Component>(c));
        cat += "(" + type->name + ")";
        // The value must be a boolean for every component, but it takes effect only on a
        // Behaviour.
        if (auto e = cj.find("enabled"); e != cj.end()) {
          if (!e->is_boolean()) Fail(cat + ".enabled", "expected true or false");
          if (auto* b = dynamic_cast<Behaviour*>(c)) Lifecycle::SetEnabledRaw(*b, e->get<bool>());
        }
        // Without a "fields" object nothing is queued, and the component keeps the values it was
        // created with.
        if (auto f = cj.find("fields"); f != cj.end()) {
          if (!f->is_object()) Fail(cat + ".fields", "expected an object");
          pending_.push_back({c, &*f, cat + ".fields", false});
        }
      }
    }

    if (auto* children = get("children")) {
      if (!children->is_array()) Fail(here + ".children", "expected an array");
      for (std::size_t i = 0; i < children->size(); ++i) {
        // A child is complete, with its own subtree, before it is attached. Its fields are queued
        // after its parent's, so fields are read in pre-order.
        auto child = BuildOne((*children)[i], here + ".children[" + std::to_string(i) + "]", object.get());
        Lifecycle::AddChildRaw(*object, std::move(child));
      }
    }
    (void)parent;
    return object;
  }

  // Walks the keys in the JSON, not the fields of the type: a field the JSON leaves out keeps its
  // current value, and a key the type does not know costs a warning, not the load.
  void ReadFields(const PendingFields& p) {
    const TypeInfo& type = p.component->GetType();
    auto fields = type.AllFields();
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      // A transform's "type" stands among its fields and was already used by BuildOne. Without
      // this skip it would be reported as an unknown field.
      if (p.isTransform && it.key() == "type") continue;
      const FieldInfo* field = nullptr;
      for (const FieldInfo* f : fields)
        if (f->name == it.key()) field = f;
      if (field == nullptr) {
        core::Log::Warning(source_ + ": " + p.path + ": " + type.name + " has no field '" + it.key() + "'");
        continue;
      }
      // Must be set before read(), because the Resolve functions called back from there build
      // their messages from `path`.
      path = p.path + "." + it.key();
      try {
        field->read(*p.component, it.value(), *this);
      } catch (const SerializationError& e) {
        // The text from FailField already starts with the path, so just the source is added. Other
        // exceptions do not know the place, so Fail gives them both.
        throw SerializationError(source_ + ": " + e.what());
      } catch (const std::exception& e) {
        Fail(path, e.what());
      }
    }
  }

  std::string source_;
  std::unordered_map<long long, SceneObject*> ids_;
  std::vector<PendingFields> pending_;
};

/// Writes hierarchies; ids are the objects' pre-order positions, so output is stable.
class HierarchyWriter final : public WriteContext {
 public:
  explicit HierarchyWriter(bool forCopy) : forCopy_(forCopy) {}

  // Filled while a copy is written; the position in the vector is the number stored under "live".
  // The reader looks the entries up here, so the writer must outlive the reading.
  std::vector<ObjectHandle> liveObjects;
  std::vector<std::shared_ptr<Resource>> liveResources;

  // Must have run for every root before the first Write. The right side of the assignment is
  // evaluated before the new entry is inserted, so the first object gets 0 + 1 = 1; a root with
  // two children gives 1, 2, 3, and the next root goes on from 4.
  void Number(const SceneObject& o) {
    ids_[&o] = static_cast<long long>(ids_.size()) + 1;
    for (const auto& c : o.children()) Number(*c);
  }

  // Leaves out the tag "Untagged", layer 0 and empty lists. ids_.at throws for an object that
  // Number has not visited.
  Json Write(const SceneObject& o) {
    Json j = Json::object();
    j["id"] = ids_.at(&o);
    j["name"] = o.name();
    if (o.tag() != "Untagged") j["tag"] = o.tag();
    if (o.layer() != 0) j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    Json t = WriteFields(o.transform());
    // Compares the addresses of the type records, so a class derived from Transform counts as
    // different and its name is put beside its fields, where BuildOne looks for it.
    if (&o.transform().GetType() != &Transform::StaticType()) {
      Json typed = Json::object();
      typed["type"] = o.transform().GetType().name;
      for (auto it = t.begin(); it != t.end(); ++it) typed[it.key()] = it.value();
      t = std::move(typed);
    }
    j["transform"] = std::move(t);
    Json components = Json::array();
    for (const auto& c : o.components()) {
      // The transform has its own key, and the reader rejects one in this list.
      if (c.get() == &o.transform() || c->destroyRequested()) continue;
      Json cj = Json::object();
      cj["type"] = c->GetType().name;
      if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->enabled();
      Json fields = WriteFields(*c);
      if (!fields.empty()) cj["fields"] = std::move(fields);
      components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    for (const auto& c : o.children())
      if (!c->destroyRequested()) children.push_back(Write(*c));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
  }

  // Targets inside the numbered set become ids, so in a copy they lead to the copied objects.
  // Other targets fall through to the end, where a copy stores a handle to the original and a file
  // gets null.
  Json WriteRef(const Object* target) override {
    if (target == nullptr) return nullptr;
    if (auto* o = dynamic_cast<const SceneObject*>(target)) {
      if (auto it = ids_.find(o); it != ids_.end()) return Json{{"ref", it->second}};
    } else if (auto* c = dynamic_cast<const Component*>(target)) {
      const SceneObject& owner = c->gameObject();
      if (auto it = ids_.find(&owner); it != ids_.end()) {
        Json j{{"ref", it->second}, {"component", c->GetType().name}};
        int index = 0;
        for (const auto& other : owner.components()) {
          if (other.get() == c) break;
          // Counts earlier components of exactly the same type: the second of two gets index 1,
          // and the first gets no "index" at all.
          if (&other->GetType() == &c->GetType()) ++index;
        }
        if (index > 0) j["index"] = index;
        return j;
      }
    }
    if (!forCopy_) return nullptr;  // outside the written set: a file cannot name it
    liveObjects.push_back(target->Handle());
    return Json{{"live", liveObjects.size() - 1}};
  }

  Json WriteResource(const std::shared_ptr<Resource>& resource) override {
    if (!resource) return nullptr;
    // A copy passes on the very same resource, so it shares it with the original and needs no
    // path.
    if (forCopy_) {
      liveResources.push_back(resource);
      return Json{{"live", liveResources.size() - 1}};
    }
    if (resource->path().empty()) return nullptr;
    return Json{{"asset", resource->path()}};
  }

 private:
  Json WriteFields(const Component& c) {
    Json fields = Json::object();
    for (const FieldInfo* f : c.GetType().AllFields()) fields[f->name] = f->write(c, *this);
    return fields;
  }

  bool forCopy_;
  std::unordered_map<const SceneObject*, long long> ids_;
};

std::vector<SceneObject*> Place(std::vector<std::unique_ptr<SceneObject>> built, Scene& scene, SceneObject* parent) {
  std::vector<SceneObject*> roots;
  for (auto& r : built) {
    // The raw pointer must be taken before the move below, which leaves `r` empty.
    roots.push_back(r.get());
    Lifecycle::Attach(std::move(r), &scene, parent);
  }
  return roots;
}

// Falls back in steps: the parent's scene, then the active scene, then a new one. A parent that is
// in no scene does not decide.
Scene& TargetScene(Transform* parent) {
  if (parent != nullptr && parent->gameObject().scene() != nullptr) return *parent->gameObject().scene();
  auto& manager = SceneManager::Instance();
  if (Scene* active = manager.GetActiveScene()) return *active;
  return *manager.CreateScene("Untitled");
}

// Called for its exception alone. It runs before TargetScene, so a malformed template cannot cause
// a scene to be created, and it ensures that at(0) later finds a root.
SceneObject* SingleRoot(const Template& t) {
  const Json& doc = t.document;
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array() || objects->size() != 1)
    throw SerializationError("Template '" + t.path() + "' must have exactly one root object.");
  return nullptr;
}

}  // namespace

std::vector<SceneObject*> BuildObjects(const Json& objects, Scene& scene, SceneObject* parent, std::string_view source) {
  HierarchyReader reader(source);
  // Build finishes before Place starts, so bad input throws while `scene` is still untouched.
  return Place(reader.Build(objects), scene, parent);
}

Json WriteObjects(const std::vector<const SceneObject*>& roots, bool forCopy) {
  HierarchyWriter writer(forCopy);
  for (const SceneObject* r : roots) writer.Number(*r);
  Json out = Json::array();
  for (const SceneObject* r : roots) out.push_back(writer.Write(*r));
  return out;
}

// The writer stays in scope until Build is done, because the reader points into its tables. The
// name and active flag are those of the original; renaming and activation are left to the caller.
SceneObject* CopyObject(const SceneObject& original, Scene& scene, SceneObject* parent) {
  HierarchyWriter writer(true);
  writer.Number(original);
  Json objects = Json::array({writer.Write(original)});
  HierarchyReader reader("copy of '" + original.name() + "'");
  reader.liveObjects = &writer.liveObjects;
  reader.liveResources = &writer.liveResources;
  auto roots = Place(reader.Build(objects), scene, parent);
  return roots.at(0);
}

SceneObject* Instantiate(const Template& original, Transform* parent) {
  SingleRoot(original);
  Scene& scene = TargetScene(parent);
  HierarchyReader reader(original.path().empty() ? "template" : "Resources/" + original.path());
  auto built = reader.Build(original.document.at("objects"));
  SceneObject* root = Place(std::move(built), scene, parent ? &parent->gameObject() : nullptr).at(0);
  root->SetName(root->name() + "(Clone)");
  // Comes after placing and renaming, so activation sees the final name and parent. The object may
  // no longer be alive afterwards, in which case the caller gets nullptr.
  Lifecycle::Activate(*root);
  return root->IsAlive() ? root : nullptr;
}

SceneObject* Instantiate(const Template& original, const math::Vector3& position, const math::Quaternion& rotation,
                         Transform* parent) {
  SingleRoot(original);
  Scene& scene = TargetScene(parent);
  HierarchyReader reader(original.path().empty() ? "template" : "Resources/" + original.path());
  auto built = reader.Build(original.document.at("objects"));
  SceneObject* root = Place(std::move(built), scene, parent ? &parent->gameObject() : nullptr).at(0);
  root->SetName(root->name() + "(Clone)");
  // Set after placing, when the parent is known, and before activation, so the object never
  // becomes active at the template's own pose.
  root->transform().SetPositionAndRotation(position, rotation);
  Lifecycle::Activate(*root);
  return root->IsAlive() ? root : nullptr;
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
  Scene& scene = TargetScene(parent);
  math::Vector3 pos = original.transform().position();
  math::Quaternion rot = original.transform().rotation();
  SceneObject* copy = CopyObject(original, scene, parent ? &parent->gameObject() : nullptr);
  copy->SetName(original.name() + "(Clone)");
  // With a parent and worldPositionStays false, the copy keeps the transform fields copied from
  // the original, now under the new parent. Otherwise it gets the pose read above.
  if (worldPositionStays || parent == nullptr) copy->transform().SetPositionAndRotation(pos, rot);
  Lifecycle::Activate(*copy);
  return copy->IsAlive() ? copy : nullptr;
}

SceneObject* Instantiate(const SceneObject& original, const math::Vector3& position, const math::Quaternion& rotation,
                         Transform* parent) {
  Scene& scene = TargetScene(parent);
  SceneObject* copy = CopyObject(original, scene, parent ? &parent->gameObject() : nullptr);
  copy->SetName(original.name() + "(Clone)");
  copy->transform().SetPositionAndRotation(position, rotation);
  Lifecycle::Activate(*copy);
  return copy->IsAlive() ? copy : nullptr;
}

}  // namespace platform::engine
