/*
 * Restyles a table object for the chosen theme by recolouring its camera, changing its material or
 * putting a template instance in its place. Handle builds the resource path and picks the kind of
 * change. A replacement keeps the old object inactive but alive until its placement, tween values,
 * score and listed fields have been carried over, so those steps must come before its destruction.
 * When no usable template is found, the object itself stays and receives the same settings. Either
 * way, nested handlers are handled next and the handler now in charge is published through the old
 * handler's update stream.
 */
#include "core/level/themes/setting_handler.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "core/level/ball/ball.h"
#include "core/level/flippers/touchable.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "core/obstacles/base/score_obstacle.h"
#include "core/observers/observers.h"
#include "meta/color_asset.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physic_material.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/text_mesh.h"
#include "corlune/tweening/tweeners.h"

namespace game::level {

namespace engine = platform::engine;
namespace math = platform::math;
using corlune::tweening::BaseTweenerBehaviour;

namespace {

/// The theme resource at `path`, or nullptr. A missing resource is no error (the object keeps its
/// look); a path that breaks the resource rules (a theme name from the configuration with "..")
/// loads nothing and is logged.
template <class T>
std::shared_ptr<T> LoadThemeResource(const std::string& path) {
  // Only the path check sits inside the try. A rejected path becomes nullptr, which callers treat
  // like a missing resource, while an exception from the load below would reach the caller.
  try {
    engine::Resources::CheckPath(path);
  } catch (const engine::ResourcePathError& e) {
    platform::core::Log::Error(std::string("SettingHandler: ") + e.what());
    return nullptr;
  }
  if (!engine::Resources::Exists(path, typeid(T))) return nullptr;
  return engine::Resources::Load<T>(path);
}

/// True when the template's root object carries a SettingHandler.
bool HasHandlerAtRoot(const engine::Template& original) {
  // Reads the template's stored JSON, so an unsuitable template is turned down before anything is
  // built or the old object is deactivated. The type name must match exactly: a component stored
  // under a derived type's name does not count. JSON that throws while being read counts as having
  // no handler.
  try {
    const engine::Json& root = original.root();
    auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return false;
    for (const engine::Json& c : *components) {
      auto type = c.find("type");
      if (type != c.end() && type->is_string() && type->get<std::string>() == SettingHandler::StaticType().name)
        return true;
    }
  } catch (const std::exception&) {
    return false;
  }
  return false;
}

// The object's own component wins; below it only active objects are searched. Callers looking
// under an object that is already deactivated must use a search that includes inactive ones.
template <class T>
T* OnSelfOrChildren(engine::SceneObject& obj) {
  if (T* own = obj.GetComponent<T>()) return own;
  return obj.GetComponentInChildren<T>(false);
}

/// The first component of a registered type on the object itself, then below it.
engine::Component* OnSelfOrChildren(const engine::SceneObject& obj, const engine::TypeInfo& type,
                                    bool includeInactive) {
  engine::Component* found = nullptr;
  // The callback asks to go on only while nothing is found; otherwise a later object would
  // overwrite the first match.
  obj.Walk(includeInactive, [&](const engine::SceneObject& o) {
    found = o.GetComponent(type);
    return found == nullptr;
  });
  return found;
}

/// Copies the named fields from one object to another, each only where both types have it with
/// the same value type.
void CopyNamedFields(const engine::Object& from, engine::Object& to, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const engine::FieldInfo* src = from.GetType().FindField(name);
    const engine::FieldInfo* dst = to.GetType().FindField(name);
    // The copy works on untyped addresses, so equal value types are a precondition of assign and
    // not just a filter.
    if (src == nullptr || dst == nullptr || src->valueType != dst->valueType) continue;
    dst->assign(dst->mutableAddress(to), src->address(from));
  }
}

/// Members a replacement never copies: the parent, and the shared materials a theme just set
/// (renderers and colliders keep theirs in plain fields).
bool NeverCopied(const engine::FieldInfo& field) {
  // The name test catches these members whatever their type, and the type test catches shared
  // materials whatever their name.
  if (field.name == "parent" || field.name == "sharedMaterial") return true;
  return field.valueType == typeid(std::shared_ptr<platform::render::Material>) ||
         field.valueType == typeid(std::shared_ptr<platform::physics::PhysicMaterial>);
}

/// The objects a Field names on one side: the object itself, or its components of that type.
std::vector<engine::Object*> FieldTargets(engine::SceneObject& obj, const std::string& typeName) {
  std::vector<engine::Object*> out;
  // The scene object is not one of its own components, so its type name is answered before the
  // registry is asked.
  if (typeName == engine::SceneObject::StaticType().name) {
    out.push_back(&obj);
    return out;
  }
  const engine::TypeInfo* type = engine::TypeRegistry::Find(typeName);
  // An unknown type gives an empty list, just like a known type with no component here.
  // ApplyFields asks the registry again to tell the two apart.
  if (type == nullptr) return out;
  for (const auto& c : obj.components())
    if (c && !c->destroyRequested() && c->GetType().IsA(*type)) out.push_back(c.get());
  return out;
}

}  // namespace

void SettingHandler::Awake() { RefreshIsChild(); }

void SettingHandler::RefreshIsChild() {
  bool child = false;
  // The search starts at the parent and skips ancestors that are themselves switched off, so a
  // handler below an inactive parent handler can still count as top level.
  for (engine::SceneObject* o = gameObject().parent(); o != nullptr && !child; o = o->parent())
    if (o->activeSelf() && o->GetComponent<SettingHandler>() != nullptr) child = true;
  // With several handlers on one object, GetComponent returns a single one of them; the others
  // become children and are reached through HandleChildren.
  if (!child) child = gameObject().GetComponent<SettingHandler>() != this;
  isChild = child;
}

void SettingHandler::Handle(const meta::SettingArgs& settingArgs, const meta::SettingPhysicMaterials& materials) {
  // An empty resource type means the object has no themed resource, so neither the settings nor
  // the nested handlers are processed from here.
  if (resourceType.empty()) return;
  const std::string name = GetSettingName(settingArgs, changeType);
  // For example, the name "Neon" with the resource type "Wall" gives "Settings/Neon/Wall".
  const std::string path = "Settings/" + name + "/" + resourceType;
  // Taken before the switch because ApplyTemplate deactivates this object, and the search for the
  // type looks only at active objects below it.
  const ObjectType objectType = GetObjectType();
  switch (changeType) {
    case SettingChangeType::CameraColor: ApplyCameraColor(path); break;
    case SettingChangeType::Mesh: ApplyMaterial(path); break;
    case SettingChangeType::Template: ApplyTemplate(path, settingArgs, materials, objectType); break;
    default:
      platform::core::Log::Warning(std::to_string(static_cast<int>(changeType)) + " don't support type");
      break;
  }
}

std::string SettingHandler::GetSettingName(const meta::SettingArgs& args, SettingChangeType type) const {
  // An empty special type falls back to the theme name: with Name "Neon" and an empty PlayerType,
  // the ball uses "Neon". A camera uses its special type only for a template change; its colour
  // comes from the theme name.
  auto orName = [&](const std::string& value) { return value.empty() ? args.Name() : value; };
  if (CompareTag("Player")) return orName(args.PlayerType());
  if (CompareTag("Lock")) return orName(args.LockType());
  if (CompareTag(CAMERA_TAG)) return type == SettingChangeType::Template ? orName(args.CameraType()) : args.Name();
  return args.Name();
}

SettingHandler::ObjectType SettingHandler::GetObjectType() const {
  engine::SceneObject& obj = gameObject();
  // The first match wins, so the order is a priority. An object with both a score obstacle and a
  // touchable is Score and gets the score material when bounce is on, whereas Touchable gets none.
  if (OnSelfOrChildren<PlayerBehaviour>(obj)) return ObjectType::Player;
  if (OnSelfOrChildren<obstacles::ScoreObstacle>(obj)) return ObjectType::Score;
  if (OnSelfOrChildren<ITouchable>(obj)) return ObjectType::Touchable;
  if (OnSelfOrChildren<obstacles::BaseFinishObstacle>(obj)) return ObjectType::Finish;
  return ObjectType::Wall;
}

bool SettingHandler::IsValuesIgnore(const std::vector<IgnoreChangeValues>& values) const {
  // The stored value is a bit mask and one shared bit is enough: a mask of 6 tested against 2
  // gives 6 & 2 = 2, hence true. An empty list gives false.
  return std::any_of(values.begin(), values.end(), [&](IgnoreChangeValues v) {
    return (static_cast<int>(ignoreChangeValues) & static_cast<int>(v)) != 0;
  });
}

void SettingHandler::ApplyCameraColor(const std::string& path) {
  auto* camera = GetComponent<platform::render::Camera>();
  if (camera == nullptr) return;
  if (auto asset = LoadThemeResource<meta::ColorAsset>(path)) camera->backgroundColor = asset->Color();
}

void SettingHandler::ApplyMaterial(const std::string& path) {
  auto material = LoadThemeResource<platform::render::Material>(path);
  if (!material) return;
  // Checked after loading, so a missing mesh is reported only when the theme really has a material
  // for it.
  if (!mesh) {
    platform::core::Log::Warning("SettingHandler on '" + gameObject().name() + "': no mesh for the material " + path);
    return;
  }
  mesh->SetSharedMaterial(material);
  mesh->material();  // its own instance, so later changes stay on this renderer
}

void SettingHandler::ApplyTemplate(const std::string& path, const meta::SettingArgs& args,
                                   const meta::SettingPhysicMaterials& materials, ObjectType objectType) {
  engine::SceneObject& oldObj = gameObject();
  engine::Transform& oldTransform = oldObj.transform();
  // Position and rotation are world values while scale is local. The local scale stays meaningful
  // because the instance is built under the same parent.
  math::Vector3 position = oldTransform.position();
  math::Vector3 scale = oldTransform.localScale();
  math::Quaternion rotation = oldTransform.rotation();
  engine::Transform* parent = oldObj.parent() ? &oldObj.parent()->transform() : nullptr;

  std::shared_ptr<engine::Template> original = LoadThemeResource<engine::Template>(path);
  if (original && !HasHandlerAtRoot(*original)) {
    platform::core::Log::Warning("SettingHandler: the template " + path + " has no SettingHandler at its root");
    original.reset();
  }
  // Also reached when the template was rejected above. The old object has not been touched yet, so
  // it needs no reactivation, unlike in the fallback after a failed build.
  if (!original) {
    ApplySettings(oldObj, args, materials, objectType);
    HandleChildren(oldObj, this, this, args, materials);
    update.OnNext(this);
    return;
  }

  // The template's own stored placement, for what it keeps of its own.
  engine::SceneObject* instance = nullptr;
  {
    // Deactivated before the build so that old and new are not active together. From here on,
    // searches below the old object must include inactive ones.
    oldObj.SetActive(false);
    engine::SceneManager& scenes = engine::SceneManager::Instance();
    engine::Scene* active = scenes.GetActiveScene();
    // Without a parent, the active scene decides where the instance lands, so the old object's
    // scene is made active for the build. The catch lets control reach the line that restores the
    // previous scene.
    const bool otherScene = parent == nullptr && oldObj.scene() != nullptr && oldObj.scene() != active;
    if (otherScene) scenes.SetActiveScene(oldObj.scene());
    try {
      instance = engine::Instantiate(*original, parent);
    } catch (const std::exception& e) {
      platform::core::Log::Error("SettingHandler: the template " + path + " does not build: " + e.what());
    }
    if (otherScene && active != nullptr) scenes.SetActiveScene(active);
  }
  // A null target covers both a failed build and an instance whose handler cannot be found.
  SettingHandler* target = instance ? instance->GetComponent<SettingHandler>() : nullptr;
  if (target == nullptr) {
    // Nothing to stand in for the object: keep it as it was.
    if (instance) engine::Destroy(instance);
    oldObj.SetActive(true);
    ApplySettings(oldObj, args, materials, objectType);
    HandleChildren(oldObj, this, this, args, materials);
    update.OnNext(this);
    return;
  }

  // The stand-in answers to the replaced object's name, so look-ups by name still find it.
  instance->SetName(oldObj.name());
  engine::Transform& t = instance->transform();
  // The variables still hold the old object's placement; each flag set on the new handler replaces
  // one of them with the template's own value. With only Scale ignored, position and rotation come
  // from the old object.
  if (target->IsValuesIgnore({IgnoreChangeValues::Position})) position = t.position();
  if (target->IsValuesIgnore({IgnoreChangeValues::Rotation})) rotation = t.rotation();
  if (target->IsValuesIgnore({IgnoreChangeValues::Scale})) scale = t.localScale();
  t.SetPositionAndRotation(position, rotation);
  t.SetLocalScale(scale);

  // The bumpers' direction tuning (impulse and angle) carries over to the replacement; the type
  // is looked up by its registered name, so this file needs no obstacle header.
  if (const engine::TypeInfo* reflect = engine::TypeRegistry::Find("DirectionCollisionObstacle")) {
    engine::Component* oldReflect = OnSelfOrChildren(oldObj, *reflect, true);
    engine::Component* newReflect = OnSelfOrChildren(*instance, *reflect, false);
    if (oldReflect && newReflect) CopyNamedFields(*oldReflect, *newReflect, {"impulse", "angle"});
  }
  ApplyTweenValues(*target);
  ApplySettings(*instance, args, materials, objectType);
  {
    // The old object is inactive by now, so look below it with inactive objects included.
    auto* oldScore = oldObj.GetComponentInChildren<obstacles::ScoreObstacle>(true);
    auto* newScore = OnSelfOrChildren<obstacles::ScoreObstacle>(*instance);
    if (oldScore && newScore) {
      // The running value is carried over, not the starting one: an obstacle standing at 7 is
      // replaced by one standing at 7.
      const int current = oldScore->Score().Value();
      newScore->Score().SetValue(current);
      // Also the stored score, for set-up that reads it once more.
      if (const engine::FieldInfo* stored = newScore->GetType().FindField("score"); stored && stored->valueType == typeid(int))
        *static_cast<int*>(stored->mutableAddress(*newScore)) = current;
    }
  }
  // Comes after the tween and score copies, so a listed field that they also wrote ends with the
  // value copied here. It reads the old object's components and must therefore precede the
  // destruction.
  target->ApplyFields(*this);

  engine::Destroy(&oldObj);
  HandleChildren(*instance, this, target, args, materials);
  // Published on the old handler's stream, so whoever subscribed there receives the handler that
  // has taken over.
  update.OnNext(target);
}

void SettingHandler::HandleChildren(engine::SceneObject& root, const SettingHandler* skipA, const SettingHandler* skipB,
                                    const meta::SettingArgs& args, const meta::SettingPhysicMaterials& materials) {
  for (SettingHandler* handler : root.GetComponentsInChildren<SettingHandler>(true)) {
    if (handler == skipA || handler == skipB || !handler->IsChild()) continue;
    handler->Handle(args, materials);
  }
}

void SettingHandler::ApplyTweenValues(SettingHandler& target) const {
  if (target.IsValuesIgnore({IgnoreChangeValues::Tweener})) return;
  // Own ones first, then the whole subtree (which repeats the own ones), alike on both sides.
  // Inactive objects count: the replaced object is already deactivated.
  auto list = [](engine::SceneObject& obj) {
    std::vector<BaseTweenerBehaviour*> out = obj.GetComponents<BaseTweenerBehaviour>();
    for (BaseTweenerBehaviour* t : obj.GetComponentsInChildren<BaseTweenerBehaviour>(true)) out.push_back(t);
    return out;
  };
  std::vector<BaseTweenerBehaviour*> olds = list(gameObject());
  std::vector<BaseTweenerBehaviour*> news = list(target.gameObject());
  // Tweeners are paired purely by position, so lists of different length are left alone entirely.
  // One own tweener and two below give 1 + 3 = 4 entries.
  if (olds.size() != news.size()) return;
  for (std::size_t i = 0; i < olds.size(); ++i) {
    CopyNamedFields(*olds[i], *news[i], {"startValue", "endValue", "delay", "duration"});
    // Started after the copy so that the run begins with the values just carried over.
    if (news[i]->IsOnEnable()) news[i]->Animate();
  }
}

void SettingHandler::ApplySettings(engine::SceneObject& applyObj, const meta::SettingArgs& args,
                                   const meta::SettingPhysicMaterials& materials, ObjectType objectType) const {
  if (!args.HasScoreTexts() || !args.HasScoreTextParticles()) {
    if (!args.HasScoreTexts())
      for (auto* text : applyObj.GetComponentsInChildren<platform::render::TextMesh>(true)) text->SetEnabled(false);
    if (!args.HasScoreTextParticles())
      for (auto* observer : applyObj.GetComponentsInChildren<observers::TextCollisionObserver>(true))
        engine::Destroy(observer);
  }
  // The tag is read from this handler's object, which during a replacement is the old one, while
  // the changes go to applyObj.
  const bool isPlayer = CompareTag("Player");
  if (args.HasPlayerFire() && isPlayer) {
    if (auto fire = LoadThemeResource<engine::Template>("Fire")) {
      // A failed build is only logged, so the scale, score text and bounce settings below are
      // still applied.
      try {
        engine::Instantiate(*fire, &applyObj.transform());
      } catch (const std::exception& e) {
        platform::core::Log::Error(std::string("SettingHandler: the resource Fire does not build: ") + e.what());
      }
    } else {
      platform::core::Log::Warning("SettingHandler: no resource Fire for the ball's fire");
    }
  }
  if (isPlayer) {
    // Zero means no override. Any other value sets a uniform scale, 0.5 giving (0.5, 0.5, 0.5),
    // and replaces the scale ApplyTemplate has just placed on a new instance.
    if (args.PlayerMinScale() != 0.0f) applyObj.transform().SetLocalScale(math::Vector3::one() * args.PlayerMinScale());
    std::vector<platform::render::TextMesh*> texts = applyObj.GetComponentsInChildren<platform::render::TextMesh>(true);
    // Only the first text found is switched. The search includes inactive objects, so a hidden
    // score can be shown again.
    if (!texts.empty()) texts.front()->gameObject().SetActive(args.HasPlayerScore());
  }
  if (args.HasBounce()) {
    std::shared_ptr<platform::physics::PhysicMaterial> material;
    switch (objectType) {
      case ObjectType::Player: material = materials.PlayerMaterial(); break;
      case ObjectType::Score: material = materials.ScoreMaterial(); break;
      case ObjectType::Wall: material = materials.WallMaterial(); break;
      default: return;  // other kinds keep their materials
    }
    for (auto* collider : applyObj.GetComponentsInChildren<platform::physics::Collider>(true))
      if (!collider->isTrigger()) collider->SetMaterial(material);
  }
}

void SettingHandler::ApplyFields(const SettingHandler& oldHandler) {
  // Runs on the new handler and pairs entries by index up to the shorter list: with 5 old and 3
  // new entries, the last 2 are ignored. Which fields to copy is decided by the old handler's
  // entries alone.
  const std::size_t count = std::min(oldHandler.portableValuesList.size(), portableValuesList.size());
  for (std::size_t a = 0; a < count; ++a) {
    const PortableValues& oldEntry = oldHandler.portableValuesList[a];
    const PortableValues& newEntry = portableValuesList[a];
    engine::SceneObject* oldObj = oldEntry.sceneObject.get();
    engine::SceneObject* newObj = newEntry.sceneObject.get();
    if (oldObj == nullptr || newObj == nullptr) {
      platform::core::Log::Warning("SettingHandler on '" + gameObject().name() + "': portable values " +
                                   std::to_string(a) + " name no object");
      continue;
    }
    for (const Field& field : oldEntry.fields) {
      std::vector<engine::Object*> olds = FieldTargets(*oldObj, field.ComponentType());
      std::vector<engine::Object*> news = FieldTargets(*newObj, field.ComponentType());
      // Warns only about a type name nobody registered; a known type that the object merely lacks
      // passes silently.
      if (olds.empty() && engine::TypeRegistry::Find(field.ComponentType()) == nullptr &&
          field.ComponentType() != engine::SceneObject::StaticType().name) {
        platform::core::Log::Warning("SettingHandler: no component type '" + field.ComponentType() + "'");
        continue;
      }
      for (std::size_t i = 0; i < olds.size() && i < news.size(); ++i) {
        engine::Object& from = *olds[i];
        engine::Object& to = *news[i];
        for (const engine::FieldInfo* member : from.GetType().AllFields()) {
          if (NeverCopied(*member)) continue;
          const engine::FieldInfo* receiving = to.GetType().FindField(member->name);
          // A member the new type lacks is skipped quietly, while one with the same name and
          // another type is logged below.
          if (receiving == nullptr) continue;
          if (receiving->valueType != member->valueType) {
            platform::core::Log::Warning("SettingHandler: '" + member->name + "' of " + from.GetType().name +
                                         " does not fit " + to.GetType().name);
            continue;
          }
          SetValue(receiving, to, member->address(from));
        }
        // The replaced root is inactive only because it is being replaced: its state is not
        // the designer's.
        if (&from != &oldHandler.gameObject()) FixSceneObjectType(&from, &to);
        // Follows the member loop, so a restarted tweener already has its copied values.
        FixTweener(&from, &to);
      }
    }
  }
}

void SettingHandler::SetValue(const engine::FieldInfo* member, engine::Object& obj, const void* newValue) {
  if (member == nullptr || newValue == nullptr) return;
  // The flags belong to the receiving member, so the new object's type decides. An unlocked member
  // takes the whole value, a plain lock keeps its own, and a child lock merges the two through the
  // function registered for its type.
  if (!IsLocked(member->flags)) {
    member->assign(member->mutableAddress(obj), newValue);
    return;
  }
  if (!IsLockChild(member->flags)) return;  // the template's value stays
  if (const LockMerge* merge = FindLockMerge(member->valueType)) {
    merge->assignKeepingLocked(member->mutableAddress(obj), newValue);
  } else {
    // A child lock on a type that never registered its merge: the replaced value as it is.
    member->assign(member->mutableAddress(obj), newValue);
  }
}

void SettingHandler::FixSceneObjectType(engine::Object* oldObj, engine::Object* newObj) {
  auto* oldScene = dynamic_cast<engine::SceneObject*>(oldObj);
  auto* newScene = dynamic_cast<engine::SceneObject*>(newObj);
  // Uses the object's own flag, not its state in the hierarchy: the replaced root is inactive,
  // which would make everything below it look switched off.
  if (oldScene && newScene) newScene->SetActive(oldScene->activeSelf());
}

void SettingHandler::FixTweener(engine::Object* oldObj, engine::Object* newObj) {
  auto* oldTween = dynamic_cast<BaseTweenerBehaviour*>(oldObj);
  auto* newTween = dynamic_cast<BaseTweenerBehaviour*>(newObj);
  // The old tweener decides whether to restart, whereas ApplyTweenValues asks the new one. Pairs
  // that are not both tweeners pass through untouched.
  if (oldTween && oldTween->IsOnEnable() && newTween) newTween->Animate();
}

}  // namespace game::level
