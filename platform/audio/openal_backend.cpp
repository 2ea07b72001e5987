/*
 * Plays clips through OpenAL. Open makes the device and context, Start turns a clip into a shared
 * 16-bit buffer and gives the voice a source of its own, and later calls find that source by voice
 * id. The end of a sound is acted on only in Advance, so it has to run regularly or finished
 * voices keep their sources. Voices hold their clip strongly while buffers only watch it, which
 * lets a buffer go once its clip is gone.
 */
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/log.h"

namespace platform::audio {

namespace {

/// Holds what the process writes to stderr while it lives. Opening a device on a machine
/// without sound makes the system's sound libraries print a dozen lines; the game says it in
/// one line of its own instead, quoting the last of theirs.
class StderrCapture {
 public:
  // Flushes first so that text already pending still reaches the real stderr. If the temporary
  // file or the duplicate descriptor can't be made, saved_ stays -1 and nothing is redirected. The
  // redirection covers the whole process, other threads included.
  StderrCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = file_ != nullptr ? ::dup(STDERR_FILENO) : -1;
    if (saved_ >= 0) ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() {
    // Restore reads file_, so it has to run before the file is closed.
    Restore();
    if (file_ != nullptr) std::fclose(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  /// Puts stderr back and returns the last non-empty line written meanwhile.
  std::string Restore() {
    // Open calls Restore itself and the destructor calls it again; this makes the second call do
    // nothing.
    if (saved_ < 0) return {};
    // Pushes buffered text into the temporary file before the descriptor points back at the real
    // stderr.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::string text;
    std::rewind(file_);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file_) != nullptr) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (!line.empty()) text = line;
    }
    return text;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

}  // namespace

struct OpenALBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // The order matters: the context stops being current, then is destroyed, and only then does the
  // device close. Null members are skipped, so a half-opened Device can be destroyed too.
  ~Device() {
    if (context != nullptr) {
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
  }
};

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string* error) {
  // Device owns each handle from the moment it is made, so the early returns below release
  // whatever was opened.
  auto device = std::make_unique<Device>();
  StderrCapture capture;
  device->device = alcOpenDevice(nullptr);
  const std::string said = capture.Restore();
  if (device->device == nullptr) {
    if (error != nullptr) *error = "no audio device could be opened" + (said.empty() ? "" : " (" + said + ")");
    return nullptr;
  }
  device->context = alcCreateContext(device->device, nullptr);
  if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
    if (error != nullptr) *error = "the audio device refused a context";
    return nullptr;
  }
  const ALCchar* name = alcGetString(device->device, ALC_DEVICE_SPECIFIER);
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<OpenALBackend> backend(new OpenALBackend(std::move(device)));
  backend->deviceName_ = name != nullptr ? name : "";
  return backend;
}

OpenALBackend::OpenALBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {
  alDistanceModel(AL_NONE);  // every sound is two-dimensional: pan, no distance
}

// Sources go before buffers because OpenAL refuses to delete a buffer that a source still uses.
// The context outlives this body, since device_ is destroyed after it.
OpenALBackend::~OpenALBackend() {
  for (auto& [id, voice] : voices_) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
  alGetError();
}

// Returns the clip's buffer, making it on first use, or 0 when OpenAL fails. Samples are clamped
// before scaling so that they can't overflow 16 bits: 0.5 becomes 16384 and -1 becomes -32767.
unsigned OpenALBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  if (auto it = buffers_.find(clip->id()); it != buffers_.end()) return it->second.name;
  std::vector<ALshort> pcm(clip->data().size());
  std::transform(clip->data().begin(), clip->data().end(), pcm.begin(),
                 [](float s) { return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
  // OpenAL keeps an error until it is read, so an old one is cleared here lest the checks below
  // blame it on this buffer.
  alGetError();
  ALuint name = 0;
  alGenBuffers(1, &name);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(name, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &name);
    return 0;
  }
  buffers_[clip->id()] = Buffer{name, clip};
  return name;
}

void OpenALBackend::Apply(unsigned source, const VoiceParams& params, int channels) {
  alSourcef(source, AL_GAIN, std::max(0.0f, params.gain));
  // OpenAL accepts only a pitch above zero, hence the small floor.
  alSourcef(source, AL_PITCH, std::max(0.01f, params.pitch));
  alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  if (channels == 1) {
    // A mono source placed on the unit circle in front of the listener: equal-power panning.
    const float pan = std::clamp(params.pan, -1.0f, 1.0f);
    // A pan of 0.6 gives the position (0.6, 0, -0.8), at distance 1. The clamp keeps the root's
    // argument from going negative. Stereo clips skip this, as OpenAL doesn't position them.
    alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
  }
}

VoiceId OpenALBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                             double offsetSeconds) {
  if (!clip || clip->samples() == 0) return 0;
  const ALuint buffer = BufferFor(clip);
  if (buffer == 0) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  // Sources are a limited resource, so failing here is an expected case. The flag keeps a busy
  // scene from logging the warning for every dropped sound.
  if (alGetError() != AL_NO_ERROR) {
    if (!warnedNoVoice_) {
      warnedNoVoice_ = true;
      platform::core::Log::Warning("OpenAL: no voice left for another sound; further sounds are dropped while all are busy");
    }
    return 0;
  }
  // Makes the position count from the listener, which is what lets Apply use it purely as pan.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Apply(source, params, clip->channels());
  if (offsetSeconds > 0) alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(std::min(offsetSeconds, clip->length())));
  alSourcePlay(source);
  const VoiceId id = next_++;
  voices_[id] = Voice{source, clip};
  return id;
}

void OpenALBackend::SetParams(VoiceId voice, const VoiceParams& params) {
  if (auto it = voices_.find(voice); it != voices_.end()) Apply(it->second.source, params, it->second.clip->channels());
}

void OpenALBackend::SetPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Only a paused source is resumed: alSourcePlay would restart a playing one from the beginning
  // and replay a finished one.
  if (paused) alSourcePause(it->second.source);
  else if (State(voice) == VoiceState::Paused) alSourcePlay(it->second.source);
}

void OpenALBackend::Seek(VoiceId voice, double seconds) {
  if (auto it = voices_.find(voice); it != voices_.end())
    alSourcef(it->second.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, it->second.clip->length())));
}

void OpenALBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  alSourceStop(it->second.source);
  alDeleteSources(1, &it->second.source);
  // The buffer stays for the clip's next start, until Advance sees that the clip is gone.
  voices_.erase(it);
}

VoiceState OpenALBackend::State(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return VoiceState::Stopped;
  ALint state = AL_STOPPED;
  alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return VoiceState::Playing;
  if (state == AL_PAUSED) return VoiceState::Paused;
  return VoiceState::Stopped;
}

double OpenALBackend::Position(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return 0.0;
  ALfloat seconds = 0;
  alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

// The elapsed time is unused because the device plays on its own clock.
void OpenALBackend::Advance(double) {
  // Finished voices give their AL source back; buffers of clips nobody holds any more go too.
  for (auto it = voices_.begin(); it != voices_.end();) {
    // Paused voices are not Stopped, so they keep their source and can resume.
    if (State(it->first) == VoiceState::Stopped) {
      alDeleteSources(1, &it->second.source);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs after the voices, since erasing one may drop the last hold on its clip; by then the
  // source using the buffer is deleted as well.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.name);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::audio
