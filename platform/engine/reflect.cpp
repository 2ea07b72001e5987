/*
 * Holds the registry of type descriptions and the code that turns field values into JSON and back.
 * Types are looked up by name or by C++ type, and their field lists, gathered along the base
 * chain, drive the copying of values between objects. The field readers check the shape of the
 * JSON and report a mismatch through FieldError, which throws with the path kept in the
 * ReadContext.
 */
#include "platform/engine/reflect.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/scene_object.h"

namespace platform::engine {

// ---- TypeInfo / TypeRegistry -----------------------------------------------------------------

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Compares addresses, not names, which works because TypeRegistry::Add keeps a single TypeInfo
  // for each C++ type. A type counts as being itself.
  for (const TypeInfo* t = this; t != nullptr; t = t->base)
    if (t == &other) return true;
  return false;
}

// Lists base fields before derived ones: the chain is collected from this type upwards and then
// walked backwards. The pointers lead into each type's own field list, so they stay good only
// while those lists are not changed.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t != nullptr; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

// Searches from this type towards its bases, so a derived field hides a base field of the same
// name. This is the opposite of the order in AllFields.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

namespace {
struct Registry {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
Registry& Reg() {
  static Registry registry;
  return registry;
}
}  // namespace

// Adding a C++ type twice returns the first entry and discards the new one, so callers must go on
// with the returned reference, not a pointer to what they passed in. Entries are held by
// unique_ptr, which keeps their addresses fixed while the list grows; both maps and the base links
// depend on that.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  auto& r = Reg();
  if (auto it = r.byType.find(info->type); it != r.byType.end()) return *it->second;
  TypeInfo* raw = info.get();
  r.types.push_back(std::move(info));
  r.byType.emplace(raw->type, raw);
  // Two types of one name (instantiations of one template class): the first keeps the name.
  r.byName.emplace(raw->name, raw);
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = Reg();
  auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
  auto& r = Reg();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

// Gives nullptr both for an unknown name and for a registered type that has no create function.
std::unique_ptr<Object> TypeRegistry::Create(std::string_view name) {
  const TypeInfo* t = Find(name);
  return t && t->create ? t->create() : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& t : Reg().types) out.push_back(t.get());
  // Sorting by name hides the order of registration, except among types that share a name.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

// Copies values between objects whose types need not be related: a field is matched when both name
// and value type agree. The skip test sees the destination's field, and an empty function skips
// nothing. Destination fields without a match keep their value and are not counted in the result.
std::size_t CopyFieldsByName(const Object& src, Object& dst, const std::function<bool(const FieldInfo&)>& skip) {
  std::size_t copied = 0;
  auto srcFields = src.GetType().AllFields();
  for (const FieldInfo* df : dst.GetType().AllFields()) {
    if (skip && skip(*df)) continue;
    auto it = std::find_if(srcFields.begin(), srcFields.end(),
                           [&](const FieldInfo* sf) { return sf->name == df->name && sf->valueType == df->valueType; });
    if (it == srcFields.end()) continue;
    // Both addresses refer to values of the same type, which the match above has checked; assign
    // works on untyped storage and relies on it.
    df->assign(df->mutableAddress(dst), (*it)->address(src));
    ++copied;
  }
  return copied;
}

// ---- Field traits ----------------------------------------------------------------------------

namespace detail {

void FieldError(const ReadContext& ctx, std::string_view expected, const Json& got) {
  std::string s = got.dump();
  // Caps the quoted value at 60 characters, 57 of text plus the dots, so a large object does not
  // flood the message.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  throw SerializationError(ctx.path + ": expected " + std::string(expected) + ", got " + s);
}

// Whole numbers also pass through double, which is exact up to 2^53. The integer traits check
// range and wholeness on the result.
double ReadNumber(const Json& j, const ReadContext& ctx) {
  if (!j.is_number()) FieldError(ctx, "a number", j);
  return j.get<double>();
}

void ReadFloats(const Json& j, float* out, int count, const ReadContext& ctx) {
  // The length must match exactly. FieldError does not return, so the loop below can index all
  // count elements.
  if (!j.is_array() || static_cast<int>(j.size()) != count) FieldError(ctx, "an array of " + std::to_string(count) + " numbers", j);
  for (int i = 0; i < count; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) FieldError(ctx, "an array of numbers", j);
    out[i] = j[static_cast<std::size_t>(i)].get<float>();
  }
}

Json WriteFloats(const float* values, int count) {
  Json out = Json::array();
  for (int i = 0; i < count; ++i) out.push_back(values[i]);
  return out;
}

// Tries the object itself first, then the owner if it is a component, then the owner's components
// in their order; the first one accepted wins. A reference that names one component can thus fill
// a field of another type with a sibling on the same object.
Object* FindTarget(Object* found, bool (*accept)(Object*)) {
  if (found == nullptr) return nullptr;
  if (accept(found)) return found;
  SceneObject* owner = dynamic_cast<SceneObject*>(found);
  if (owner == nullptr)
    if (auto* c = dynamic_cast<Component*>(found)) {
      owner = &c->gameObject();
      if (accept(owner)) return owner;
    }
  if (owner != nullptr)
    for (const auto& c : owner->components())
      if (accept(c.get())) return c.get();
  return nullptr;
}

}  // namespace detail

// The order of the numbers here must match the f[0], f[1], ... arguments given to the macro in
// field_traits.h, or values would not survive a write and a read.
Json FieldTraits<math::Vector2>::Write(const math::Vector2& v, WriteContext&) { return Json::array({v.x, v.y}); }
Json FieldTraits<math::Vector3>::Write(const math::Vector3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
Json FieldTraits<math::Vector4>::Write(const math::Vector4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
Json FieldTraits<math::Rect>::Write(const math::Rect& v, WriteContext&) { return Json::array({v.x, v.y, v.width, v.height}); }

// Reads through floats and cuts fractions toward zero, so [2.7, -1.2] becomes (2, -1).
void FieldTraits<math::Vector2Int>::Read(const Json& j, math::Vector2Int& v, ReadContext& ctx) {
  float f[2];
  detail::ReadFloats(j, f, 2, ctx);
  v = math::Vector2Int(static_cast<int>(f[0]), static_cast<int>(f[1]));
}
Json FieldTraits<math::Vector2Int>::Write(const math::Vector2Int& v, WriteContext&) { return Json::array({v.x, v.y}); }
void FieldTraits<math::Vector3Int>::Read(const Json& j, math::Vector3Int& v, ReadContext& ctx) {
  float f[3];
  detail::ReadFloats(j, f, 3, ctx);
  v = math::Vector3Int(static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]));
}
Json FieldTraits<math::Vector3Int>::Write(const math::Vector3Int& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }

// Unlike GetMask, a list with an unknown name is an error here. Names are resolved while reading,
// so the layer table must be loaded first. With the default names, ["Water", "UI"] gives 16 | 32 =
// 48.
void FieldTraits<LayerMask>::Read(const Json& j, LayerMask& v, ReadContext& ctx) {
  if (j.is_number_integer()) {
    v = LayerMask(static_cast<int>(j.get<long long>()));
    return;
  }
  if (!j.is_array()) detail::FieldError(ctx, "a layer mask (a number or a list of layer names)", j);
  int bits = 0;
  for (const auto& n : j) {
    // An entry that is not a string becomes -1 too, so it shares the error for unknown names.
    int layer = n.is_string() ? LayerMask::NameToLayer(n.get<std::string>()) : -1;
    if (layer < 0) detail::FieldError(ctx, "a known layer name", n);
    bits |= 1 << layer;
  }
  v = LayerMask(bits);
}

void FieldTraits<math::Quaternion>::Read(const Json& j, math::Quaternion& v, ReadContext& ctx) {
  // Four numbers are taken as quaternion parts and normalised, so rounded or hand-written values
  // still give a unit rotation. Any other length falls through to the Euler case, where ReadFloats
  // rejects all but three.
  if (j.is_array() && j.size() == 4) {
    float f[4];
    detail::ReadFloats(j, f, 4, ctx);
    v = math::Quaternion(f[0], f[1], f[2], f[3]).normalized();
    return;
  }
  float f[3];
  detail::ReadFloats(j, f, 3, ctx);
  v = math::Quaternion::Euler(f[0], f[1], f[2]);
}
Json FieldTraits<math::Quaternion>::Write(const math::Quaternion& v, WriteContext&) {
  // Euler degrees read best in a diff; round away float noise so files stay stable.
  math::Vector3 e = v.eulerAngles();
  auto tidy = [](float a) {
    float r = std::round(a * 1000.0f) / 1000.0f;
    // Rounding can lift an angle to a full turn: 359.9997 becomes 360, which is then written as 0.
    return r >= 360.0f ? r - 360.0f : r;
  };
  return Json::array({tidy(e.x), tidy(e.y), tidy(e.z)});
}

void FieldTraits<math::Color>::Read(const Json& j, math::Color& v, ReadContext& ctx) {
  if (j.is_string()) {
    if (!math::ParseHtmlString(j.get<std::string>(), v)) detail::FieldError(ctx, "a colour \"#RRGGBB[AA]\"", j);
    return;
  }
  // Three numbers mean an opaque colour. Other lengths go on to the four-number read, which also
  // raises the error for a wrong shape.
  if (j.is_array() && j.size() == 3) {
    float f[3];
    detail::ReadFloats(j, f, 3, ctx);
    v = math::Color(f[0], f[1], f[2], 1.0f);
    return;
  }
  float f[4];
  detail::ReadFloats(j, f, 4, ctx);
  v = math::Color(f[0], f[1], f[2], f[3]);
}
Json FieldTraits<math::Color>::Write(const math::Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }

void FieldTraits<math::Bounds>::Read(const Json& j, math::Bounds& v, ReadContext& ctx) {
  if (!j.is_object()) detail::FieldError(ctx, "{\"center\": [...], \"size\": [...]}", j);
  // A missing center or size stays at zero, so an empty object reads as zero-sized bounds at the
  // origin.
  float c[3] = {0, 0, 0}, s[3] = {0, 0, 0};
  if (auto it = j.find("center"); it != j.end()) detail::ReadFloats(*it, c, 3, ctx);
  if (auto it = j.find("size"); it != j.end()) detail::ReadFloats(*it, s, 3, ctx);
  v = math::Bounds(math::Vector3(c[0], c[1], c[2]), math::Vector3(s[0], s[1], s[2]));
}
Json FieldTraits<math::Bounds>::Write(const math::Bounds& v, WriteContext&) {
  math::Vector3 s = v.size();
  return Json{{"center", Json::array({v.center.x, v.center.y, v.center.z})}, {"size", Json::array({s.x, s.y, s.z})}};
}

void FieldTraits<math::AnimationCurve>::Read(const Json& j, math::AnimationCurve& v, ReadContext& ctx) {
  // Accepts a bare list of keys as well as the object form; the pointer selects the list without
  // copying it.
  const Json* keys = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) detail::FieldError(ctx, "{\"keys\": [[time, value, in, out], ...]}", j);
    keys = &*it;
  }
  if (!keys->is_array()) detail::FieldError(ctx, "a list of keys", j);
  math::AnimationCurve curve;
  for (const auto& k : *keys) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) detail::FieldError(ctx, "a key [time, value(, in, out)]", k);
    math::Keyframe key;
    key.time = k[0].get<float>();
    key.value = k[1].get<float>();
    // A key of two numbers leaves the tangents at the Keyframe defaults.
    if (k.size() == 4) {
      key.inTangent = k[2].get<float>();
      key.outTangent = k[3].get<float>();
    }
    curve.AddKey(key);
  }
  // Assigned only after every key was read, so a bad key leaves the old curve untouched.
  v = std::move(curve);
}
Json FieldTraits<math::AnimationCurve>::Write(const math::AnimationCurve& v, WriteContext&) {
  Json keys = Json::array();
  // Always writes four numbers per key, so the tangents are kept when the curve is read again.
  for (const auto& k : v.keys) keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
  return Json{{"keys", std::move(keys)}};
}

}  // namespace platform::engine
