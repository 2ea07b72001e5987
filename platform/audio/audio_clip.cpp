/*
 * Turns WAV files and synthesis descriptions into float clips, and writes clips back out as 16-bit
 * WAV. FromWav walks the chunks through ByteReader, checks the format once the walk is over, then
 * decodes sample by sample with DecodeSample; LoadWavFile adds the disk read and the clip's name.
 * The loader installed by RegisterLoader picks between that path and parsing JSON, rendering it
 * and handing the result to Create. Both paths leave finite samples within -1..1, in one or two
 * channels at 8000..192000 Hz.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/synthesis.h"
#include "platform/json/json.h"

namespace platform::audio {

namespace {

// Numbers start at 1, and the atomic increment keeps them distinct even when clips are built on
// several threads.
std::uint64_t NextClipId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// The channel test must come first, because the remainder below divides by the channel count. Zero
// samples pass, so an empty clip is allowed; 7 stereo samples fail, as 7 % 2 is 1.
void CheckShape(std::size_t sampleCount, int channels, int frequency) {
  if (channels != 1 && channels != 2)
    throw std::invalid_argument("AudioClip: " + std::to_string(channels) + " channels; only mono and stereo are supported");
  if (frequency < 8000 || frequency > 192000)
    throw std::invalid_argument("AudioClip: sample rate " + std::to_string(frequency) + " Hz is outside 8000..192000");
  if (sampleCount % static_cast<std::size_t>(channels) != 0)
    throw std::invalid_argument("AudioClip: " + std::to_string(sampleCount) + " samples is not a whole number of " +
                                std::to_string(channels) + "-channel frames");
}

/// Little-endian reads over a byte span that fail with the file's name instead of overrunning.
class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> bytes, std::string_view source) : bytes_(bytes), source_(source) {}

  [[noreturn]] void Fail(const std::string& what) const { throw AudioFormatError(source_ + ": " + what); }

  void Need(std::size_t at, std::size_t count) const {
    // Subtracting only after `at` is checked avoids the wrap that `at + count` could suffer: in a
    // 50-byte file, 8 bytes at 44 fail because 8 > 6.
    if (at > bytes_.size() || count > bytes_.size() - at) Fail("the file ends in the middle of its header or data");
  }
  std::uint32_t U32(std::size_t at) const {
    Need(at, 4);
    return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
  }
  std::uint16_t U16(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  bool Tag(std::size_t at, const char* tag) const {
    Need(at, 4);
    return std::memcmp(bytes_.data() + at, tag, 4) == 0;
  }
  std::size_t size() const { return bytes_.size(); }
  // Reads through this pointer skip `Need`, so the caller must bound them, as FromWav does by
  // limiting the data size.
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::string source_;
};

// The caller must guarantee bits / 8 readable bytes at `p` and a width of 8, 16, 24 or 32, with 32
// for floats. Integers are divided by half their range, so the lowest value gives exactly -1.
float DecodeSample(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    float f;
    std::memcpy(&f, &u, 4);
    // A NaN would pass through clamp unchanged, so non-finite values are turned into silence
    // instead.
    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  }
  switch (bits) {
    // Eight-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 192
    // gives 0.5.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0f;
    case 24: {
      // The three bytes fill the top of the word so that their sign bit lands in bit 31; dividing
      // by 256 brings the value back down. FF FF FF becomes 0xFFFFFF00, which is -256, and so -1
      // before scaling.
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24);
      return static_cast<float>(v / 256) / 8388608.0f;
    }
    default: {
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                                 static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
      return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
  }
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioFormatError(file.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

AudioClip::AudioClip() : id_(NextClipId()) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels, int frequency) {
  CheckShape(samples.size(), channels, frequency);
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  clip->data_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string_view source) {
  ByteReader r(bytes, source);
  if (r.size() < 12 || !r.Tag(0, "RIFF") || !r.Tag(8, "WAVE")) r.Fail("not a RIFF/WAVE file");
  int format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  std::size_t dataAt = 0, dataSize = 0;
  bool haveData = false;
  // Chunks are found by tag, so unknown ones are skipped and format and data may come in either
  // order; if a tag repeats, the last one wins. Fewer than 8 bytes left cannot hold a chunk header
  // and end the walk.
  for (std::size_t at = 12; at + 8 <= r.size();) {
    const std::uint32_t size = r.U32(at + 4);
    const std::size_t body = at + 8;
    if (r.Tag(at, "fmt ")) {
      if (size < 16) r.Fail("the format chunk is too short");
      r.Need(body, size);
      format = r.U16(body);
      channels = r.U16(body + 2);
      rate = r.U32(body + 4);
      blockAlign = r.U16(body + 12);
      bits = r.U16(body + 14);
      // The extensible form keeps the real tag at offset 24, after the 16 basic bytes, a 2-byte
      // extension size, 2 bytes of valid bits and a 4-byte channel mask.
      if (format == 0xFFFE) {
        if (size < 40) r.Fail("the extensible format chunk is too short");
        format = r.U16(body + 24);  // the first two bytes of the sub-format GUID carry the tag
      }
      haveFormat = true;
    } else if (r.Tag(at, "data")) {
      dataAt = body;
      // Writers that stream (and were cut short) leave a size larger than the file: take what is there.
      dataSize = std::min<std::size_t>(size, r.size() - std::min(body, r.size()));
      haveData = true;
    }
    // An odd-sized chunk is followed by a pad byte that its size leaves out: a 5-byte chunk at 12
    // has its body at 20 and the next header at 26.
    at = body + size + (size & 1u);
  }
  if (!haveFormat) r.Fail("has no format chunk");
  if (!haveData) r.Fail("has no data chunk");
  const bool isFloat = format == 3;
  if (format != 1 && format != 3)
    r.Fail("uses sample format " + std::to_string(format) + "; only PCM and 32-bit float are supported");
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    r.Fail(std::to_string(bits) + "-bit samples are not supported");
  if (channels != 1 && channels != 2) r.Fail(std::to_string(channels) + " channels; only mono and stereo are supported");
  if (rate < 8000 || rate > 192000) r.Fail("sample rate " + std::to_string(rate) + " Hz is outside 8000..192000");
  const int bytesPerSample = bits / 8;
  if (blockAlign != bytesPerSample * channels) r.Fail("the block size does not match the channels and sample size");
  // The check above also rules out a zero divisor. An incomplete last frame is dropped: 10 data
  // bytes of 16-bit stereo give 10 / 4 = 2 frames, hence 4 samples.
  const std::size_t frames = dataSize / static_cast<std::size_t>(blockAlign);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  const std::uint8_t* p = r.data() + dataAt;
  for (std::size_t i = 0; i < samples.size(); ++i, p += bytesPerSample) samples[i] = DecodeSample(p, bits, isFloat);
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::string(source);
  clip->channels_ = channels;
  clip->frequency_ = static_cast<int>(rate);
  clip->data_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFile(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  auto clip = FromWav(bytes, file.string());
  clip->name_ = file.stem().string();
  return clip;
}

std::vector<std::uint8_t> AudioClip::EncodeWav() const {
  const auto dataBytes = static_cast<std::uint32_t>(data_.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the tag and the size field itself: 4 for WAVE, 24 for the format
  // chunk and 8 for the data header make 36.
  PutU32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint16_t>(channels_));
  PutU32(out, static_cast<std::uint32_t>(frequency_));
  PutU32(out, static_cast<std::uint32_t>(frequency_ * channels_ * 2));
  PutU16(out, static_cast<std::uint16_t>(channels_ * 2));
  PutU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, dataBytes);
  // Scaling by 32767 keeps 1.0 inside the 16-bit range, where 32768 would not fit. FromWav divides
  // by 32768, so 1.0 comes back as about 0.99997.
  for (float s : data_) PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
  return out;
}

float AudioClip::peak() const {
  float p = 0;
  for (float s : data_) p = std::max(p, std::fabs(s));
  return p;
}

bool AudioClip::RegisterLoader() {
  platform::engine::Resources::RegisterLoader(
      typeid(AudioClip), {".wav", ".json"},
      [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<platform::engine::Resource> {
        std::shared_ptr<AudioClip> clip;
        // Whatever is not exactly ".wav" is read as a synthesis description, so another extension
        // in the list above would need its own branch.
        if (file.extension() == ".wav") {
          clip = LoadWavFile(file);
        } else {
          const std::string source = "Resources/" + std::string(path) + ".json";
          std::ifstream in(file, std::ios::binary);
          if (!in) throw AudioFormatError(source + ": cannot be read");
          const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
          const SynthDescription description = ParseSynthDescription(platform::json::Parse(text, source), source);
          clip = Create("", RenderSynth(description), 1, description.sampleRate);
        }
        clip->name_ = file.stem().string();
        return clip;
      });
  return true;
}

}  // namespace platform::audio
