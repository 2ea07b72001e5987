/*
 * Loads, samples and applies keyframed clips. Reading a track checks it, resolves its property
 * name to a kind and sorts its keys; playback leans on that, since Sample searches sorted keys and
 * ApplyTrack indexes three values for the vector kinds without checking again. Apply samples the
 * tracks in order and writes the results to transforms, active flags or registered component
 * fields. A track built in code must keep the same rules itself.
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/transform.h"

namespace platform::engine {

// FieldError must not return: the lines after it dereference what has just been checked.
void FieldTraits<anim::Keyframe>::Read(const Json& j, anim::Keyframe& v, ReadContext& ctx) {
  if (!j.is_object()) detail::FieldError(ctx, "a key {\"time\": t, \"value\": v}", j);
  auto t = j.find("time");
  auto value = j.find("value");
  if (t == j.end() || value == j.end()) detail::FieldError(ctx, "a key with \"time\" and \"value\"", j);
  const std::string base = ctx.path;
  ctx.path = base + ".time";
  v.time = static_cast<float>(detail::ReadNumber(*t, ctx));
  ctx.path = base + ".value";
  // The values are appended below, so numbers left in a reused key would widen it.
  v.value.clear();
  if (value->is_number()) {
    v.value.push_back(static_cast<float>(detail::ReadNumber(*value, ctx)));
  } else if (value->is_array() && !value->empty() && value->size() <= 4) {
    for (const auto& n : *value) v.value.push_back(static_cast<float>(detail::ReadNumber(n, ctx)));
  } else if (value->is_boolean()) {
    v.value.push_back(value->get<bool>() ? 1.0f : 0.0f);
  } else {
    detail::FieldError(ctx, "a number or an array of 1 to 4 numbers", *value);
  }
  // NaN would break the ordering that the sort by time and the search in Sample depend on.
  if (!std::isfinite(v.time)) detail::FieldError(ctx, "a finite time", *t);
  ctx.path = base;
}

Json FieldTraits<anim::Keyframe>::Write(const anim::Keyframe& v, WriteContext&) {
  Json out = Json::object();
  out["time"] = v.time;
  if (v.value.size() == 1) {
    out["value"] = v.value.front();
  } else {
    Json arr = Json::array();
    for (float f : v.value) arr.push_back(f);
    out["value"] = arr;
  }
  return out;
}

void FieldTraits<anim::AnimationTrack>::Read(const Json& j, anim::AnimationTrack& v, ReadContext& ctx) {
  if (!j.is_object()) detail::FieldError(ctx, "a track object", j);
  const std::string base = ctx.path;
  for (const auto& e : FieldsOf<anim::AnimationTrack>().entries()) {
    auto it = j.find(e.name);
    if (it == j.end()) continue;
    ctx.path = base + "." + e.name;
    e.read(v, *it, ctx);
  }
  ctx.path = base;
  auto fail = [&](const std::string& why) {
    throw SerializationError((ctx.path.empty() ? std::string("track") : ctx.path) + ": " + why);
  };
  static const std::pair<const char*, anim::TrackProperty> kProperties[] = {
      {"localPosition", anim::TrackProperty::LocalPosition}, {"localRotation", anim::TrackProperty::LocalRotation},
      {"localScale", anim::TrackProperty::LocalScale},       {"active", anim::TrackProperty::Active},
      {"field", anim::TrackProperty::Field}};
  bool known = false;
  for (const auto& [name, kind] : kProperties)
    if (v.property == name) {
      v.kind = kind;
      known = true;
    }
  if (!known)
    fail("unknown property '" + v.property + "' (localPosition, localRotation, localScale, active or field)");
  if (v.keys.empty()) fail("a track needs at least one key");
  const std::size_t width = v.keys.front().value.size();
  // Sample sizes its result by the earlier key and indexes the later one with it, so uneven widths
  // would read past the end.
  for (const auto& k : v.keys)
    if (k.value.size() != width) fail("every key of a track needs the same number of values");
  const bool vector3 = v.kind == anim::TrackProperty::LocalPosition || v.kind == anim::TrackProperty::LocalRotation ||
                       v.kind == anim::TrackProperty::LocalScale;
  if (vector3 && width != 3) fail(v.property + " keys need 3 values");
  if (v.kind == anim::TrackProperty::Active && width != 1) fail("active keys need 1 value");
  if (v.kind == anim::TrackProperty::Field) {
    if (v.component.empty() || v.field.empty()) fail("a field track needs \"component\" and \"field\"");
    // The component type must be registered before the clip is read. The width is not compared
    // with the field here; WriteField refuses too few numbers at play time.
    const TypeInfo* type = TypeRegistry::Find(v.component);
    if (type == nullptr) fail("unknown component type '" + v.component + "'");
    if (type->FindField(v.field) == nullptr) fail(v.component + " has no field '" + v.field + "'");
  }
  // Equal times keep their file order, which allows a jump: with keys (0, 0), (1, 5) and (1, 9),
  // linear values climb towards 5 just before time 1 and are 9 from 1 on.
  std::stable_sort(v.keys.begin(), v.keys.end(), [](const anim::Keyframe& a, const anim::Keyframe& b) { return a.time < b.time; });
}

Json FieldTraits<anim::AnimationTrack>::Write(const anim::AnimationTrack& v, WriteContext& ctx) {
  Json out = Json::object();
  // kind is not a registered field, so it is not written; Read derives it again from property.
  for (const auto& e : FieldsOf<anim::AnimationTrack>().entries()) out[e.name] = e.write(v, ctx);
  return out;
}

}  // namespace platform::engine

namespace platform::anim {

using math::Vector2;
using math::Vector3;

std::vector<float> AnimationTrack::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time || keys.size() == 1) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // For a finite time the returns above leave it strictly between the first and last keys, so next
  // is neither begin nor end and next - 1 exists.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (interpolation == Interpolation::Constant || kind == TrackProperty::Active) return a.value;
  const float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1.0f;
  // Smoothing bends only the fraction: at time 1.5 between keys at 1 and 3, t is 0.25 and becomes
  // 0.0625 * 2.5 = 0.15625, so going from 0 to 10 gives about 1.56 instead of 2.5.
  if (interpolation == Interpolation::Smooth) t = t * t * (3 - 2 * t);
  std::vector<float> out(a.value.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
  return out;
}

float AnimationClip::duration() const {
  // A positive length wins even over later keys; zero or less falls back to the keys, whose sorted
  // order puts the latest at the back.
  if (length > 0) return length;
  float last = 0;
  for (const auto& t : tracks)
    if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
  return last;
}

float AnimationClip::WrapTime(float time, WrapMode mode) const {
  const float d = duration();
  if (d <= 0) return 0;
  // With a duration of 2, time 2.5 becomes 0.5 for Loop, 1.5 for PingPong and 2 for Once or Hold.
  switch (mode) {
    case WrapMode::Loop:
      return math::Mathf::Repeat(time, d);
    case WrapMode::PingPong:
      return math::Mathf::PingPong(time, d);
    case WrapMode::Once:
    case WrapMode::Hold:
      return std::clamp(time, 0.0f, d);
  }
  return std::clamp(time, 0.0f, d);
}

namespace {

template <class T>
bool WriteAs(void* address, const std::vector<float>& v, std::size_t need) {
  // Extra numbers are ignored. An int is rounded, halves away from zero (2.5 gives 3), and a
  // colour given three numbers keeps its present alpha.
  if (v.size() < need) return false;
  T& target = *static_cast<T*>(address);
  if constexpr (std::is_same_v<T, float>) target = v[0];
  else if constexpr (std::is_same_v<T, double>) target = v[0];
  else if constexpr (std::is_same_v<T, int>) target = static_cast<int>(std::lround(v[0]));
  else if constexpr (std::is_same_v<T, bool>) target = v[0] >= 0.5f;
  else if constexpr (std::is_same_v<T, math::Vector2>) target = {v[0], v[1]};
  else if constexpr (std::is_same_v<T, math::Vector3>) target = {v[0], v[1], v[2]};
  else if constexpr (std::is_same_v<T, math::Vector4>) target = {v[0], v[1], v[2], v[3]};
  else if constexpr (std::is_same_v<T, math::Color>) target = {v[0], v[1], v[2], v.size() > 3 ? v[3] : target.a};
  return true;
}

/// Writes numbers into a registered field of a supported value type; false when the type or
/// the width does not fit.
bool WriteField(const engine::FieldInfo& field, engine::Object& owner, const std::vector<float>& value) {
  void* address = field.mutableAddress(owner);
  // The exact type match is what makes the static_cast in WriteAs valid. A type not listed here,
  // such as an enum, gives false and the field stays as it was.
  const std::type_index t = field.valueType;
  if (t == typeid(float)) return WriteAs<float>(address, value, 1);
  if (t == typeid(double)) return WriteAs<double>(address, value, 1);
  if (t == typeid(int)) return WriteAs<int>(address, value, 1);
  if (t == typeid(bool)) return WriteAs<bool>(address, value, 1);
  if (t == typeid(math::Vector2)) return WriteAs<math::Vector2>(address, value, 2);
  if (t == typeid(math::Vector3)) return WriteAs<math::Vector3>(address, value, 3);
  if (t == typeid(math::Vector4)) return WriteAs<math::Vector4>(address, value, 4);
  if (t == typeid(math::Color)) return WriteAs<math::Color>(address, value, 3);
  return false;
}

}  // namespace

void ApplyTrack(const AnimationTrack& track, engine::SceneObject& root, float time) {
  engine::Transform* target = track.path.empty() ? &root.transform() : root.transform().Find(track.path);
  if (target == nullptr) return;
  const std::vector<float> v = track.Sample(time);
  if (v.empty()) return;
  switch (track.kind) {
    case TrackProperty::LocalPosition:
      target->SetLocalPosition({v[0], v[1], v[2]});
      return;
    case TrackProperty::LocalRotation:
      target->SetLocalEulerAngles({v[0], v[1], v[2]});
      return;
    case TrackProperty::LocalScale:
      target->SetLocalScale({v[0], v[1], v[2]});
      return;
    case TrackProperty::Active:
      target->gameObject().SetActive(v[0] >= 0.5f);
      return;
    case TrackProperty::Field: {
      const engine::TypeInfo* type = engine::TypeRegistry::Find(track.component);
      if (type == nullptr) return;
      const engine::FieldInfo* field = type->FindField(track.field);
      if (field == nullptr) return;
      // Only the first live component of the type, or of one derived from it, is driven. The loop
      // returns even when the value does not fit, and never goes on over a list the hook may have
      // changed.
      for (const auto& c : target->gameObject().components()) {
        if (c->destroyRequested() || !c->GetType().IsA(*type)) continue;
        if (WriteField(*field, *c, v)) c->OnAfterDeserialize();
        return;
      }
      return;
    }
  }
}

void AnimationClip::Apply(engine::SceneObject& root, float time) const {
  // Of two tracks that drive the same property, the later in the list wins. The time is not
  // wrapped here; callers do that first.
  for (const auto& track : tracks) ApplyTrack(track, root, time);
}

}  // namespace platform::anim
