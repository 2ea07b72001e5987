/*
 * Moves RGBA8 images between files and memory through stb. Reading loads the whole file into a
 * byte vector and hands it to the in-memory decoder, so both entry points share the same checks
 * and error texts.
 */
#include "platform/render/image_io.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

// stb's single-file libraries: their implementation lives in this file only. They do not meet our
// warning flags, so those are relaxed for the include alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_IMPL_WARNING
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::render {

std::array<std::uint8_t, 4> Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("Image::At outside the image");
  // Rows are stored one after another, four bytes per texel: in an image 4 wide, (1, 2) starts at
  // byte (2 * 4 + 1) * 4 = 36.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image DecodeImage(std::span<const std::uint8_t> bytes, const std::string& source) {
  if (bytes.empty()) throw std::runtime_error(source + ": empty image file");
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand each source format to RGBA, so `channels` receives the file's own
  // channel count and plays no part in the buffer size.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (data == nullptr) throw std::runtime_error(source + ": not a readable image (" + stbi_failure_reason() + ")");
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // stb owns the buffer it returned, so it is released with stb's own function once the pixels
  // have been copied.
  stbi_image_free(data);
  return image;
}

Image ReadImage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // The extra parentheses stop this from being parsed as a function declaration. An empty file
  // gives an empty vector, which DecodeImage rejects.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeImage(bytes, file.string());
}

void WritePng(const std::filesystem::path& file, const Image& image) {
  // stb reads height rows of width * 4 bytes from the bare pointer, so the vector must hold
  // exactly that many before the call.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    throw std::invalid_argument("WritePng: the image's size and pixel count disagree");
  if (stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
    throw std::runtime_error("cannot write PNG " + file.string());
}

}  // namespace platform::render
