#pragma once
/// Resources loaded by path from `assets/Resources/`: templates, data assets, texts and whatever
/// other folders register (images, sounds). One path yields one shared object until released.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"

namespace platform::engine {

/// A loaded resource. Its path is the one it was loaded by ("Level/Coin"), empty for one made at run time.
class Resource : public Object {
 public:
  static const TypeInfo& StaticType();
  const TypeInfo& GetType() const override { return StaticType(); }
  static const char* ResourceTypeName() { return "Resource"; }

  const std::string& path() const { return path_; }
  /// The last part of the path, as a scene author names the asset.
  std::string name() const;
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
};

/// A resource path that breaks the rules (absolute, "..", a backslash, an empty part).
class ResourcePathError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// A text file (`.txt`, also `.json` when asked for as text).
class TextAsset : public Resource {
  TR_TYPE(TextAsset, Resource)
 public:
  static const char* ResourceTypeName() { return "TextAsset"; }
  std::string text;
};

/// An object template: the same format as a scene, with exactly one root object.
class Template : public Resource {
  TR_TYPE(Template, Resource)
 public:
  static const char* ResourceTypeName() { return "Template"; }
  Json document;  ///< {"objects": [ one root ]}
  const Json& root() const { return document.at("objects").at(0); }
};

/// Base of data assets: a `.json` file {"type": "TypeName", "fields": {...}} whose type is a
/// registered subclass. Holds tuning that designers edit outside scenes.
class DataAsset : public Resource {
  TR_TYPE(DataAsset, Resource)
 public:
  static const char* ResourceTypeName() { return "DataAsset"; }
};

/// The resource system.
class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Resource>(const std::filesystem::path& file, std::string_view path)>;

  /// Folder holding `Resources/` and `Scenes/`. Set by the engine from its options.
  static void SetAssetsRoot(std::filesystem::path root);
  static const std::filesystem::path& AssetsRoot();

  /// Registers how files of the given extensions (".png") become resources of `type`.
  /// Later folders (rendering, audio) register their own kinds.
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

  /// Checks a resource path; throws ResourcePathError naming the rule it breaks.
  static void CheckPath(std::string_view path);

  /// The resource at `path` of type T (or a subclass), or nullptr with a logged error when
  /// there is none. Throws ResourcePathError for a path that breaks the rules.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path, typeid(T), T::ResourceTypeName()));
  }
  static std::shared_ptr<Resource> Load(std::string_view path, const std::type_info& type, std::string_view typeName);

  /// Every resource of type T in a folder (non-recursive), sorted by name.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& r : LoadAll(folder, typeid(T), T::ResourceTypeName()))
      if (auto t = std::dynamic_pointer_cast<T>(r)) out.push_back(std::move(t));
    return out;
  }
  static std::vector<std::shared_ptr<Resource>> LoadAll(std::string_view folder, const std::type_info& type,
                                                        std::string_view typeName);

  /// True when a file exists for the path with one of the type's extensions.
  static bool Exists(std::string_view path, const std::type_info& type);

  /// Drops cached resources that nobody else holds.
  static std::size_t UnloadUnusedAssets();
  /// Drops the whole cache (engine shutdown, tests).
  static void Clear();
};

}  // namespace platform::engine
