#pragma once
/// PNG reading and writing (stb_image / stb_image_write), for textures and screenshots.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform::render {

/// An RGBA8 image in memory, top row first (as image files store it).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes

  /// The texel at (x, y) with y = 0 the top row; {r, g, b, a}.
  std::array<std::uint8_t, 4> At(int x, int y) const;
};

/// Decodes an image held in memory; throws std::runtime_error naming `source` on failure.
Image DecodeImage(std::span<const std::uint8_t> bytes, const std::string& source);
/// Reads an image file; throws std::runtime_error on failure.
Image ReadImage(const std::filesystem::path& file);
/// Writes a PNG; throws std::runtime_error when the file cannot be written.
void WritePng(const std::filesystem::path& file, const Image& image);

}  // namespace platform::render
