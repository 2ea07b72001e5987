/*
 * Finds files under the assets root by resource path and asked-for type, turns them into shared
 * objects and caches them. Load checks the path, looks in the cache, picks a loader by type and
 * tries its extensions in turn; LoadAll lists a folder and sends each name through Load. The root,
 * the loader list and the cache sit in one process-wide state without locking, so callers must not
 * use it from several threads at once. A data asset can name other resources, which makes its
 * loader call Load again while the outer Load is still running.
 */
#include "platform/engine/resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/serialization.h"

namespace platform::engine {

namespace {

// The order of `extensions` matters: Load tries them from first to last and takes the first file
// that exists. Each entry includes the dot, because it is appended to the path as it stands.
struct LoaderEntry {
  std::type_index type;
  std::vector<std::string> extensions;
  Resources::Loader loader;
};

// The cache key holds the asked-for type as well as the path. "Level/Coin" loaded as a Template
// and again as a TextAsset gives two entries and two objects, both read from the same `.json`
// file.
struct ResourceState {
  std::filesystem::path root = "assets";
  std::vector<LoaderEntry> loaders;
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Resource>> cache;
  bool builtinsRegistered = false;
};

// Built on first use, so a loader can be registered during static initialisation of another source
// file.
ResourceState& State() {
  static ResourceState state;
  return state;
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened throws, while
// an empty one gives an empty string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// A small resolver for data assets: they may name other resources but no scene objects.
class AssetReadContext final : public ReadContext {
 public:
  explicit AssetReadContext(std::string source) : source_(std::move(source)) {}
  Object* ResolveRef(const Json&) override {
    throw SerializationError(source_ + ": " + path + ": a data asset cannot refer to scene objects");
  }
  std::shared_ptr<Resource> ResolveResource(const Json& value, const std::type_info& type, std::string_view typeName) override {
    auto asset = value.is_object() ? value.find("asset") : value.end();
    if (!value.is_object() || asset == value.end() || !asset->is_string())
      throw SerializationError(source_ + ": " + path + ": expected {\"asset\": \"Path\"}");
    // Goes through the cache, so two assets naming the same path and type share one object. A
    // missing resource comes back as nullptr and the asset still loads; a path that breaks the
    // rules throws and makes the whole asset fail.
    return Resources::Load(asset->get<std::string>(), type, typeName);
  }

 private:
  std::string source_;
};

// Runs on the first look-up or registration instead of at start-up. The flag makes later calls
// return at once, so the built-in kinds are added a single time.
void RegisterBuiltins() {
  auto& s = State();
  if (s.builtinsRegistered) return;
  s.builtinsRegistered = true;
  s.loaders.push_back({typeid(TextAsset), {".txt", ".json"}, [](const std::filesystem::path& file, std::string_view) {
                         auto t = std::make_shared<TextAsset>();
                         t->text = ReadFile(file);
                         return std::static_pointer_cast<Resource>(t);
                       }});
  s.loaders.push_back({typeid(Template), {".json"}, [](const std::filesystem::path& file, std::string_view path) {
                         auto t = std::make_shared<Template>();
                         t->document = platform::json::Parse(ReadFile(file), "Resources/" + std::string(path) + ".json");
                         auto objects = t->document.find("objects");
                         if (objects == t->document.end() || !objects->is_array() || objects->size() != 1)
                           throw SerializationError("Resources/" + std::string(path) +
                                                    ".json: a template needs \"objects\" with exactly one root");
                         return std::static_pointer_cast<Resource>(t);
                       }});
  s.loaders.push_back({typeid(DataAsset), {".json"}, [](const std::filesystem::path& file, std::string_view path) {
                         std::string source = "Resources/" + std::string(path) + ".json";
                         Json doc = platform::json::Parse(ReadFile(file), source);
                         auto type = doc.find("type");
                         if (!doc.is_object() || type == doc.end() || !type->is_string())
                           throw SerializationError(source + ": a data asset needs a \"type\"");
                         const TypeInfo* info = TypeRegistry::Find(type->get<std::string>());
                         // The cast to Resource below relies on this test: only a type registered
                         // under DataAsset gets through. An abstract type has an empty factory and
                         // is refused here too.
                         if (info == nullptr || !info->IsA(DataAsset::StaticType()) || !info->create)
                           throw SerializationError(source + ": unknown data asset type '" + type->get<std::string>() + "'");
                         auto created = info->create();
                         std::shared_ptr<Resource> asset(static_cast<Resource*>(created.release()));
                         AssetReadContext ctx(source);
                         if (auto fields = doc.find("fields"); fields != doc.end()) {
                           if (!fields->is_object()) throw SerializationError(source + ": \"fields\" must be an object");
                           auto all = info->AllFields();
                           // Goes through the fields in the file, not those of the type, so a
                           // field the file leaves out keeps the value its constructor gave it. An
                           // unknown name is only a warning, and the remaining fields are still
                           // read.
                           for (auto it = fields->begin(); it != fields->end(); ++it) {
                             auto f = std::find_if(all.begin(), all.end(), [&](auto* fi) { return fi->name == it.key(); });
                             if (f == all.end()) {
                               core::Log::Warning(source + ": " + info->name + " has no field '" + it.key() + "'");
                               continue;
                             }
                             // Gives errors their place in the file: a bad `speed` in
                             // "Tuning/Coin" is reported with "Resources/Tuning/Coin.json:
                             // fields.speed".
                             ctx.path = "fields." + it.key();
                             (*f)->read(*asset, it.value(), ctx);
                           }
                         }
                         return asset;
                       }});
}

// An exact type match wins; otherwise the registered base chain is walked, nearest base first. The
// result points into the loader vector, so it must not be held across a call to RegisterLoader.
const LoaderEntry* FindLoader(const std::type_info& type) {
  RegisterBuiltins();
  auto& s = State();
  std::type_index wanted(type);
  for (auto& l : s.loaders)
    if (l.type == wanted) return &l;
  // A subclass of a registered kind (a data asset subclass, say) loads through its base.
  const TypeInfo* info = TypeRegistry::Find(type);
  for (const TypeInfo* t = info ? info->base : nullptr; t != nullptr; t = t->base)
    for (auto& l : s.loaders)
      if (l.type == t->type) return &l;
  return nullptr;
}

}  // namespace

// Written by hand because this is the root of the resource types: Base is void, so `base` stays
// null and walks up the chain end here.
const TypeInfo& Resource::StaticType() {
  static const TypeInfo& info = RegisterType<Resource, void>("Resource");
  return info;
}

std::string Resource::name() const {
  auto slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void Resources::SetAssetsRoot(std::filesystem::path root) {
  State().root = std::move(root);
  // Cache keys do not include the root, so entries from the old folder would otherwise answer for
  // the new one. Objects still held elsewhere stay alive.
  State().cache.clear();
}

const std::filesystem::path& Resources::AssetsRoot() { return State().root; }

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  // The built-ins go in first so that the erase below can remove one of them. Registering a type
  // again therefore replaces its loader and its whole extension list.
  RegisterBuiltins();
  auto& loaders = State().loaders;
  loaders.erase(std::remove_if(loaders.begin(), loaders.end(), [&](auto& l) { return l.type == type; }), loaders.end());
  loaders.push_back({type, std::move(extensions), std::move(loader)});
}

// Splits on '/' and tests each part. "Level/Coin" passes; "Level/" fails because the part after
// the slash is empty. Dots are refused only when they make up a whole part, so "v1..2" is
// accepted. `fail` throws, so the first broken rule is the one reported.
void Resources::CheckPath(std::string_view path) {
  auto fail = [&](const char* why) {
    throw ResourcePathError("Resource path '" + std::string(path) + "' " + why + ".");
  };
  if (path.empty()) fail("is empty");
  if (path.front() == '/') fail("is absolute");
  if (path.find('\\') != std::string_view::npos) fail("contains a backslash");
  if (path.size() >= 2 && path[1] == ':') fail("is absolute");
  std::size_t start = 0;
  while (true) {
    auto slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) fail("has an empty part");
    if (part == "..") fail("contains \"..\"");
    if (part == ".") fail("contains \".\"");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
}

// A bad path throws, but a missing loader, a missing file or a failed load is logged and gives
// nullptr. Failures are not cached, so the next call tries the disk again.
std::shared_ptr<Resource> Resources::Load(std::string_view path, const std::type_info& type, std::string_view typeName) {
  CheckPath(path);
  auto& s = State();
  auto key = std::make_pair(std::string(path), std::type_index(type));
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  const LoaderEntry* loader = FindLoader(type);
  if (loader == nullptr) {
    core::Log::Error("Resources.Load: no loader for type " + std::string(typeName));
    return nullptr;
  }
  // For a TextAsset "Help", `Help.txt` is tried before `Help.json`. A loader that throws ends the
  // search, whereas one that returns null lets the next extension have its turn.
  for (const auto& ext : loader->extensions) {
    auto file = s.root / "Resources" / (std::string(path) + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::shared_ptr<Resource> loaded;
    try {
      loaded = loader->loader(file, path);
    } catch (const std::exception& e) {
      core::Log::Error(std::string("Resources.Load('") + std::string(path) + "'): " + e.what());
      return nullptr;
    }
    if (!loaded) continue;
    if (!loaded->GetType().IsA(Resource::StaticType())) continue;
    loaded->SetPath(std::string(path));
    // Loading as a base kind (DataAsset) must still give the asked-for subclass.
    if (const TypeInfo* wanted = TypeRegistry::Find(type); wanted && !loaded->GetType().IsA(*wanted)) {
      core::Log::Error("Resources.Load('" + std::string(path) + "'): the file holds a " + loaded->GetType().name +
                       ", not a " + std::string(typeName));
      return nullptr;
    }
    s.cache.emplace(key, loaded);
    return loaded;
  }
  core::Log::Error("Resources.Load: no " + std::string(typeName) + " at '" + std::string(path) + "'");
  return nullptr;
}

std::vector<std::shared_ptr<Resource>> Resources::LoadAll(std::string_view folder, const std::type_info& type,
                                                          std::string_view typeName) {
  // CheckPath refuses an empty string, but here an empty folder means `Resources/` itself.
  if (!folder.empty()) CheckPath(folder);
  std::vector<std::shared_ptr<Resource>> out;
  const LoaderEntry* loader = FindLoader(type);
  if (loader == nullptr) return out;
  std::vector<std::string> names;
  std::error_code ec;
  auto dir = State().root / "Resources" / std::string(folder);
  // The error_code forms keep a missing or unreadable folder from throwing; the loop ends and the
  // names found so far are used.
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    auto ext = it->path().extension().string();
    if (std::find(loader->extensions.begin(), loader->extensions.end(), ext) == loader->extensions.end()) continue;
    names.push_back(it->path().stem().string());
  }
  std::sort(names.begin(), names.end());
  // `Help.txt` and `Help.json` both give the stem "Help". Removing duplicates, which needs the
  // sort above, returns that resource once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (auto& n : names)
    if (auto r = Load(folder.empty() ? n : std::string(folder) + "/" + n, type, typeName)) out.push_back(std::move(r));
  return out;
}

// Looks only for a file and does not parse it, so Load may still fail after a true result. A path
// that breaks the rules gives false instead of throwing.
bool Resources::Exists(std::string_view path, const std::type_info& type) {
  try {
    CheckPath(path);
  } catch (const ResourcePathError&) {
    return false;
  }
  const LoaderEntry* loader = FindLoader(type);
  if (loader == nullptr) return false;
  std::error_code ec;
  for (const auto& ext : loader->extensions)
    if (std::filesystem::is_regular_file(State().root / "Resources" / (std::string(path) + ext), ec)) return true;
  return false;
}

std::size_t Resources::UnloadUnusedAssets() {
  auto& cache = State().cache;
  std::size_t dropped = 0;
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of one means that only the cache holds it. The single pass follows key order: if "a"
    // holds the last other pointer to "b", erasing "a" frees "b" for the same pass; if "b" holds
    // "a", then "a" waits for the next call.
    if (it->second.use_count() == 1) {
      it = cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void Resources::Clear() { State().cache.clear(); }

}  // namespace platform::engine
