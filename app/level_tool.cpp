// The level authoring tool. `tablerun-level-tool cables SCENE.json...` draws the cables of every
// rechargeable that has a cable factory and writes them into the scene file: the factory's
// `cableShapes` and one "Rope" object per cable under the rechargeable. Everything else in the
// file stays as it was. Ropes that an earlier run made ("Rope" children carrying a
// SplineShapeController under a rechargeable with a cable factory) are replaced, so running the
// tool twice gives the same file.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/obstacles/energy/base_rechargeable.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/serialization.h"
#include "platform/json/json.h"
#include "platform/storage/file_system.h"

namespace level_tool {

using platform::json::Json;
namespace engine = platform::engine;
using platform::core::Log;

namespace {

constexpr const char* kRopeName = "Rope";
constexpr const char* kRopeMarker = "SplineShapeController";

bool HasComponent(const Json& object, std::string_view type) {
  auto components = object.find("components");
  if (components == object.end() || !components->is_array()) return false;
  for (const Json& c : *components)
    if (c.is_object() && c.value("type", std::string()) == type) return true;
  return false;
}

/// The component entries of `object` that hold a cable factory.
bool HoldsCableFactory(const Json& object) {
  auto components = object.find("components");
  if (components == object.end() || !components->is_array()) return false;
  for (const Json& c : *components) {
    if (!c.is_object()) continue;
    auto fields = c.find("fields");
    if (fields == c.end() || !fields->is_object()) continue;
    auto factory = fields->find("cableFactory");
    if (factory != fields->end() && !factory->is_null()) return true;
  }
  return false;
}

/// Takes out what an earlier run wrote: the ropes under rechargeables with a cable factory and
/// their factories' stored cables.
void StripEarlierCables(Json& objects) {
  if (!objects.is_array()) return;
  for (Json& object : objects) {
    if (!object.is_object()) continue;
    if (HoldsCableFactory(object)) {
      for (Json& c : object["components"]) {
        if (!c.is_object() || !c.contains("fields") || !c["fields"].is_object()) continue;
        Json& factory = c["fields"]["cableFactory"];
        if (factory.is_object() && factory.contains("fields") && factory["fields"].is_object())
          factory["fields"].erase("cableShapes");
        else if (factory.is_null())
          c["fields"].erase("cableFactory");
      }
      if (auto children = object.find("children"); children != object.end() && children->is_array()) {
        Json kept = Json::array();
        for (Json& child : *children)
          if (!(child.is_object() && child.value("name", std::string()) == kRopeName && HasComponent(child, kRopeMarker)))
            kept.push_back(std::move(child));
        *children = std::move(kept);
      }
    }
    if (auto children = object.find("children"); children != object.end()) StripEarlierCables(*children);
  }
}

long long MaxId(const Json& objects) {
  long long best = 0;
  if (!objects.is_array()) return best;
  for (const Json& o : objects) {
    if (!o.is_object()) continue;
    if (auto id = o.find("id"); id != o.end() && id->is_number_integer()) best = std::max(best, id->get<long long>());
    if (auto children = o.find("children"); children != o.end()) best = std::max(best, MaxId(*children));
  }
  return best;
}

/// Ties the written ids to the file's: the written tree is the file's tree plus the new ropes,
/// appended as last children. New objects get fresh ids; a file object without an id gets one
/// only when a new cable refers to it.
struct IdMap {
  std::map<long long, long long> ids;
  std::map<long long, Json*> idless;
  long long next = 1;

  void AddNew(const Json& written) {
    ids[written.at("id").get<long long>()] = next++;
    if (auto children = written.find("children"); children != written.end())
      for (const Json& child : *children) AddNew(child);
  }

  bool Match(Json& original, const Json& written, std::string& error) {
    const long long writtenId = written.at("id").get<long long>();
    if (original.contains("id") && original["id"].is_number_integer()) ids[writtenId] = original["id"].get<long long>();
    else idless[writtenId] = &original;
    const Json empty = Json::array();
    const Json& wc = written.contains("children") ? written["children"] : empty;
    if (!original.contains("children") && !wc.empty()) original["children"] = Json::array();
    Json* oc = original.contains("children") ? &original["children"] : nullptr;
    const std::size_t known = oc ? oc->size() : 0;
    if (wc.size() < known) {
      error = "the object '" + original.value("name", std::string()) + "' lost children when read";
      return false;
    }
    for (std::size_t i = 0; i < wc.size(); ++i) {
      if (i < known) {
        if (!Match((*oc)[i], wc[i], error)) return false;
      } else {
        AddNew(wc[i]);
      }
    }
    return true;
  }

  long long Map(long long writtenId) {
    if (auto found = ids.find(writtenId); found != ids.end()) return found->second;
    if (auto found = idless.find(writtenId); found != idless.end()) {
      (*found->second)["id"] = next;
      ids[writtenId] = next;
      return next++;
    }
    return writtenId;
  }

  /// `value` with its object ids and references in the file's numbering.
  Json Remap(const Json& value, bool isObject) {
    if (value.is_array()) {
      Json out = Json::array();
      for (const Json& v : value) out.push_back(Remap(v, false));
      return out;
    }
    if (!value.is_object()) return value;
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const bool isId = (it.key() == "ref" || (isObject && it.key() == "id")) && it.value().is_number_integer();
      if (isId) out[it.key()] = Map(it.value().get<long long>());
      else if (isObject && it.key() == "children") out[it.key()] = RemapObjects(it.value());
      else out[it.key()] = Remap(it.value(), false);
    }
    return out;
  }
  Json RemapObjects(const Json& objects) {
    Json out = Json::array();
    for (const Json& o : objects) out.push_back(Remap(o, true));
    return out;
  }
};

/// Copies the new cables of the written tree into the file's tree: the factories' stored cables
/// at once, the new rope objects with their parent object into `ropes` (added once every other
/// edit is done, since adding moves array elements).
void CopyCables(Json& original, const Json& written, IdMap& map, std::vector<std::pair<Json*, Json>>& ropes) {
  const std::size_t known = original.contains("children") ? original["children"].size() : 0;
  if (written.contains("components") && original.contains("components")) {
    const Json& wc = written["components"];
    Json& oc = original["components"];
    for (std::size_t i = 0; i < wc.size() && i < oc.size(); ++i) {
      const Json* fields = wc[i].contains("fields") ? &wc[i]["fields"] : nullptr;
      if (fields == nullptr || !fields->contains("cableFactory") || (*fields)["cableFactory"].is_null()) continue;
      const Json& writtenFactory = (*fields)["cableFactory"];
      if (!writtenFactory.contains("fields") || !writtenFactory["fields"].contains("cableShapes")) continue;
      if (!oc[i].contains("fields")) continue;
      Json& target = oc[i]["fields"]["cableFactory"];
      if (!target.is_object()) continue;
      Json shapes = map.Remap(writtenFactory["fields"]["cableShapes"], false);
      if (!target.contains("fields") || !target["fields"].is_object()) target["fields"] = Json::object();
      target["fields"]["cableShapes"] = std::move(shapes);
    }
  }
  if (!written.contains("children")) return;
  const Json& wc = written["children"];
  for (std::size_t i = 0; i < wc.size(); ++i) {
    if (i < known) CopyCables(original["children"][i], wc[i], map, ropes);
    else ropes.emplace_back(&original, map.Remap(wc[i], true));
  }
}

void Collect(engine::SceneObject& object, std::vector<game::obstacles::BaseRechargeable*>& out) {
  for (auto* r : object.GetComponents<game::obstacles::BaseRechargeable>()) out.push_back(r);
  for (const auto& child : object.children()) Collect(*child, out);
}

bool IsScalarArray(const Json& value) {
  for (const Json& v : value)
    if (v.is_structured()) return false;
  return true;
}

void Format(const Json& value, int indent, std::ostringstream& out) {
  const std::string pad(static_cast<std::size_t>(indent + 2), ' '), close(static_cast<std::size_t>(indent), ' ');
  if (value.is_object() && !value.empty()) {
    out << "{\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out << ",\n";
      first = false;
      out << pad << Json(it.key()).dump() << ": ";
      Format(it.value(), indent + 2, out);
    }
    out << "\n" << close << "}";
  } else if (value.is_array() && !value.empty() && !IsScalarArray(value)) {
    out << "[\n";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out << ",\n";
      out << pad;
      Format(value[i], indent + 2, out);
    }
    out << "\n" << close << "]";
  } else if (value.is_array()) {
    out << "[";
    for (std::size_t i = 0; i < value.size(); ++i) out << (i > 0 ? ", " : "") << value[i].dump();
    out << "]";
  } else {
    out << value.dump();
  }
}

}  // namespace

/// The scene text as the scene files are written: two-space indents, short value lists on one line.
std::string FormatScene(const Json& document) {
  std::ostringstream out;
  Format(document, 0, out);
  out << "\n";
  return out.str();
}

/// The document with the cables of its rechargeables drawn anew. Needs a running engine. Throws
/// (naming the fault) when the document cannot be read as a scene.
Json DrawCables(const Json& document, std::string_view source, int* cableCount) {
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
    throw std::runtime_error(std::string(source) + ": not a scene (no \"objects\" list)");
  Json result = document;
  StripEarlierCables(result["objects"]);
  engine::Scene* scene = engine::SceneManager::Instance().CreateScene(std::string("cables of ") + std::string(source));
  std::vector<engine::SceneObject*> roots;
  struct Cleanup {
    std::vector<engine::SceneObject*>& roots;
    ~Cleanup() {
      for (auto* r : roots) engine::DestroyImmediate(r);
    }
  } cleanup{roots};
  roots = engine::BuildObjects(result["objects"], *scene, nullptr, source);
  std::vector<game::obstacles::BaseRechargeable*> rechargeables;
  for (auto* r : roots) Collect(*r, rechargeables);
  int cables = 0;
  for (auto* r : rechargeables) {
    if (!r->cableFactory) continue;
    r->CreateConnections();
    for (const auto& child : r->rechargeables) cables += child.get() != nullptr;
  }
  std::vector<const engine::SceneObject*> written_roots(roots.begin(), roots.end());
  const Json written = engine::WriteObjects(written_roots);
  IdMap map;
  map.next = MaxId(result["objects"]) + 1;
  std::string error;
  Json& objects = result["objects"];
  if (written.size() != objects.size()) throw std::runtime_error(std::string(source) + ": objects lost when read");
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (!map.Match(objects[i], written[i], error)) throw std::runtime_error(std::string(source) + ": " + error);
  std::vector<std::pair<Json*, Json>> ropes;
  for (std::size_t i = 0; i < objects.size(); ++i) CopyCables(objects[i], written[i], map, ropes);
  // Children are added deepest first (the order they were found in), so no object that is still
  // to receive ropes moves while ropes are added.
  for (auto& [parent, rope] : ropes) (*parent)["children"].push_back(std::move(rope));
  if (cableCount != nullptr) *cableCount = cables;
  return result;
}

/// Draws the cables of one scene file and writes it back; on any fault logs it and leaves the
/// file as it was.
bool WriteCables(const std::filesystem::path& file) {
  platform::storage::RealFileSystem files;
  try {
    const std::optional<std::string> text = files.ReadFile(file);
    if (!text) {
      Log::Error("cables: cannot read " + file.string());
      return false;
    }
    const Json document = platform::json::Parse(*text, file.string());
    int cables = 0;
    const Json drawn = DrawCables(document, file.string(), &cables);
    const std::string out = FormatScene(drawn);
    // A file whose document did not change is not rewritten, not even to tidy its layout.
    if (drawn != document && out != *text) {
      // Written beside it and renamed over it, so a failed write leaves the scene as it was.
      const std::filesystem::path temporary = file.string() + ".tmp";
      files.WriteFileSynced(temporary, out);
      files.Rename(temporary, file);
    }
    Log::Info("cables: " + file.string() + ": " + std::to_string(cables) + " cable(s)");
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("cables: ") + file.string() + " left unchanged: " + e.what());
    return false;
  }
}

int Run(int argc, char** argv) {
  if (argc < 3 || std::string_view(argv[1]) != "cables") {
    std::cerr << "usage: tablerun-level-tool cables SCENE.json...\n";
    return 2;
  }
  engine::EngineOptions options;
  options.headless = true;
  engine::Engine running(options);
  bool ok = true;
  for (int i = 2; i < argc; ++i) ok = WriteCables(argv[i]) && ok;
  return ok ? 0 : 1;
}

}  // namespace level_tool

#ifndef TABLERUN_LEVEL_TOOL_NO_MAIN
int main(int argc, char** argv) { return level_tool::Run(argc, argv); }
#endif
