/*
 * Keeps clip entries distinguishable through a process-wide counter: a copy draws a new number,
 * move construction takes the source's, and assignment leaves the target's alone. Reading JSON
 * fills the listed fields, then migrates the old volume. The identity is not among those fields,
 * so it is never written.
 */
#include "sound/audio_clips.h"

#include <atomic>

namespace game::sound {

namespace {
std::uint64_t NextIdentity() {
  // Atomic, so entries built on different threads still get different numbers.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

AudioClips::AudioClips() : identity_(NextIdentity()) {}

AudioClips::AudioClips(std::shared_ptr<platform::audio::AudioClip> audioClip, AudioSettings settings)
    : isDefaultValuesSet(true), audioClip_(std::move(audioClip)), settings_(std::move(settings)), identity_(NextIdentity()) {}

AudioClips::AudioClips(const AudioClips& other)
    : volume(other.volume),
      isDefaultValuesSet(other.isDefaultValuesSet),
      audioClip_(other.audioClip_),
      settings_(other.settings_),
      identity_(NextIdentity()) {}

AudioClips& AudioClips::operator=(const AudioClips& other) {
  volume = other.volume;
  isDefaultValuesSet = other.isDefaultValuesSet;
  audioClip_ = other.audioClip_;
  settings_ = other.settings_;
  return *this;
}

AudioClips::AudioClips(AudioClips&& other) noexcept
    : volume(other.volume),
      isDefaultValuesSet(other.isDefaultValuesSet),
      audioClip_(std::move(other.audioClip_)),
      settings_(std::move(other.settings_)),
      identity_(other.identity_) {
  // The moved-from entry still exists, so it draws a new number; otherwise two objects would share
  // one.
  other.identity_ = NextIdentity();
}

AudioClips& AudioClips::operator=(AudioClips&& other) noexcept {
  volume = other.volume;
  isDefaultValuesSet = other.isDefaultValuesSet;
  audioClip_ = std::move(other.audioClip_);
  settings_ = std::move(other.settings_);
  return *this;
}

void AudioClips::MoveObsoleteVolume() {
  if (isDefaultValuesSet) return;
  // An unmigrated entry with volume 0.4 ends with default settings at 0.4; settings read beside it
  // are discarded.
  settings_ = AudioSettings();
  if (volume != 1.0f) settings_.SetVolume(volume);
  isDefaultValuesSet = true;
}

}  // namespace game::sound

namespace platform::engine {

void FieldTraits<game::sound::AudioClips>::Read(const Json& j, game::sound::AudioClips& v, ReadContext& ctx) {
  if (!j.is_object()) detail::FieldError(ctx, "an object", j);
  const std::string base = ctx.path;
  for (const auto& e : FieldsOf<game::sound::AudioClips>().entries()) {
    auto it = j.find(e.name);
    // A missing key leaves the member as it was, so a default-built entry without
    // isDefaultValuesSet in its JSON still migrates.
    if (it == j.end()) continue;
    ctx.path = base + "." + e.name;
    e.read(v, *it, ctx);
  }
  ctx.path = base;
  v.MoveObsoleteVolume();
}

Json FieldTraits<game::sound::AudioClips>::Write(const game::sound::AudioClips& v, WriteContext& ctx) {
  Json out = Json::object();
  for (const auto& e : FieldsOf<game::sound::AudioClips>().entries()) out[e.name] = e.write(v, ctx);
  return out;
}

}  // namespace platform::engine
