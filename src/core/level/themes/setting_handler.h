#pragma once
/// `SettingHandler`: a table object that takes the level's table setting (its theme) when the
/// level is set up. Depending on its change type it replaces its whole object by the theme's
/// template of that object, swaps its mesh's material, or recolours the camera's background.
/// Theme resources live under "Settings/<theme>/<resource type>".

#include <string>
#include <vector>

#include "core/table/theme_lock.h"
#include "core/table/theme_replaceable.h"
#include "meta/setting_args.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/ref.h"
#include "platform/render/renderer.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace platform::engine {
class SceneObject;
}

namespace game::level {

/// What a refresh of the setting changes.
enum class SettingChangeType {
  Template = 0,     ///< replace the object by the theme's template
  Mesh = 1,         ///< replace the mesh's material
  CameraColor = 2,  ///< recolour the camera's background
};

/// Flags of a template: what it keeps of its own when it replaces an object.
enum class IgnoreChangeValues : int {
  None = 0,
  Transform = 1,  ///< not consulted anywhere
  Position = 2,
  Rotation = 4,
  Scale = 8,
  Tweener = 16,
};
constexpr IgnoreChangeValues operator|(IgnoreChangeValues a, IgnoreChangeValues b) {
  return static_cast<IgnoreChangeValues>(static_cast<int>(a) | static_cast<int>(b));
}

/// Applies a table setting to its object. A handler nested under another (`IsChild`) is reached
/// through its parent handler, not by the level.
class SettingHandler : public platform::engine::Behaviour, public IThemeReplaceable {
  TR_COMPONENT(SettingHandler, platform::engine::Behaviour)

 public:
  static constexpr const char* CAMERA_TAG = "MainCamera";

  /// What kind of table object the handler stands for (decides the physic material it gets).
  enum class ObjectType { Player = 0, Score = 1, Touchable = 2, Finish = 3, Wall = 4 };

  /// One component type whose values a replacing template takes over.
  struct Field {
    /// The registered type name of a component type, or "SceneObject" for the object itself.
    std::string componentType;
    std::string componentName;  ///< a note for designers; not used
    const std::string& ComponentType() const { return componentType; }
    static void Fields(platform::engine::FieldList<Field>& f) {
      f("componentType", &Field::componentType);
      f("componentName", &Field::componentName);
    }
  };

  /// An object of the handler's own hierarchy and the component types whose values carry over
  /// to the object at the same position in the replacing template's list.
  struct PortableValues {
    platform::engine::Ref<platform::engine::SceneObject> sceneObject;
    std::vector<Field> fields;
    static void Fields(platform::engine::FieldList<PortableValues>& f) {
      f("SceneObject", &PortableValues::sceneObject);
      f("Fields", &PortableValues::fields);
    }
  };

  /// True for a handler that another handler refreshes.
  bool IsChild() const { return isChild; }
  /// The handler that stands for this object after each Handle: the new one after a
  /// replacement, else this one. (Named apart from the per-frame `Update` hook.)
  platform::rx::Observable<SettingHandler*> Updated() const { return update.AsObservable(); }
  /// `Updated`, as the table's objects see it.
  platform::rx::Observable<IThemeReplaceable*> Replacements() const override {
    return update.AsObservable().Select([](SettingHandler* const& handler) -> IThemeReplaceable* { return handler; });
  }
  platform::engine::Behaviour& AsBehaviour() override { return *this; }

  /// Applies the setting and its physic materials to this object.
  virtual void Handle(const meta::SettingArgs& settingArgs, const meta::SettingPhysicMaterials& materials);

  /// The theme folder this handler looks in: by the object's tag the ball type, the lock type or
  /// (for a camera template) the camera type, each falling back to the theme's name.
  std::string GetSettingName(const meta::SettingArgs& args, SettingChangeType type) const;
  ObjectType GetObjectType() const;
  /// True when `ignoreChangeValues` has any of the given flags.
  bool IsValuesIgnore(const std::vector<IgnoreChangeValues>& values) const;

  /// Writes `newValue` (the replaced object's value, of the member's own type) into `member` of
  /// `obj`, unless the member is locked: a locked member keeps what `obj` holds (the template's
  /// value); a locked child record or list takes the replaced value with its own locked parts
  /// kept. A missing member does nothing.
  static void SetValue(const platform::engine::FieldInfo* member, platform::engine::Object& obj, const void* newValue);
  /// A scene object takes the old one's own active state.
  static void FixSceneObjectType(platform::engine::Object* oldObj, platform::engine::Object* newObj);
  /// A tween component takes the old one's play-when-enabled by starting.
  static void FixTweener(platform::engine::Object* oldObj, platform::engine::Object* newObj);

  void Awake() override;
  /// The creation rule of `isChild`: an active ancestor carries a handler, or this is not the
  /// first handler on its own object.
  void RefreshIsChild();

  platform::engine::Ref<platform::render::MeshRenderer> mesh;
  IgnoreChangeValues ignoreChangeValues = IgnoreChangeValues::None;
  std::vector<PortableValues> portableValuesList;
  bool isChild = false;
  SettingChangeType changeType = SettingChangeType::Template;
  std::string resourceType;

  static void Fields(platform::engine::FieldList<SettingHandler>& f) {
    f("mesh", &SettingHandler::mesh);
    f("ignoreChangeValues", &SettingHandler::ignoreChangeValues);
    f("portableValuesList", &SettingHandler::portableValuesList);
    f("isChild", &SettingHandler::isChild);
    f("changeType", &SettingHandler::changeType);
    f("resourceType", &SettingHandler::resourceType);
  }

 private:
  void ApplyCameraColor(const std::string& path);
  void ApplyMaterial(const std::string& path);
  void ApplyTemplate(const std::string& path, const meta::SettingArgs& args,
                     const meta::SettingPhysicMaterials& materials, ObjectType objectType);
  void ApplyTweenValues(SettingHandler& target) const;
  void ApplySettings(platform::engine::SceneObject& applyObj, const meta::SettingArgs& args,
                     const meta::SettingPhysicMaterials& materials, ObjectType objectType) const;
  void ApplyFields(const SettingHandler& oldHandler);
  /// Runs Handle on every child handler in `root`'s subtree other than the given ones.
  static void HandleChildren(platform::engine::SceneObject& root, const SettingHandler* skipA,
                             const SettingHandler* skipB, const meta::SettingArgs& args,
                             const meta::SettingPhysicMaterials& materials);

  platform::rx::Subject<SettingHandler*> update;
};

}  // namespace game::level
