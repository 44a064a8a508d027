/*
 * Decodes images through DevIL for tests, from memory or from a file. Both entry points hand a
 * load call to one routine, which binds a fresh DevIL image, runs the call, copies the result out
 * as RGBA pixels and deletes the image.
 */
#include "support/devil_reader.h"

#include <functional>

#include "engine/core/image_libraries.h"

namespace tolvane::testing {
namespace {

// Has `load` decode into a fresh DevIL image and copies its pixels out as 8-bit RGBA.
std::optional<DevilPicture> ReadThroughDevil(const std::function<bool()>& load) {
  InitialiseImageLibraries();
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  // With the origin set to the upper left, row 0 of the copy is the top row.
  ilEnable(IL_ORIGIN_SET);
  ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
  std::optional<DevilPicture> picture;
  if (load()) {
    picture.emplace();
    picture->width = static_cast<unsigned>(ilGetInteger(IL_IMAGE_WIDTH));
    picture->height = static_cast<unsigned>(ilGetInteger(IL_IMAGE_HEIGHT));
    // Four bytes per pixel, matching IL_RGBA with IL_UNSIGNED_BYTE in the copy below.
    std::vector<uint8_t> rgba(static_cast<size_t>(picture->width) * picture->height * 4);
    ilCopyPixels(0, 0, 0, picture->width, picture->height, 1, IL_RGBA, IL_UNSIGNED_BYTE,
                 rgba.data());
    for (size_t i = 0; i < rgba.size(); i += 4)
      picture->pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
  }
  // Pending DevIL errors are drained here so they do not reach a later read.
  while (ilGetError() != IL_NO_ERROR) {
  }
  ilDeleteImages(1, &name);
  return picture;
}

}  // namespace

std::optional<DevilPicture> ReadWithDevil(std::span<const uint8_t> bytes, ILenum type) {
  return ReadThroughDevil(
      [&] { return ilLoadL(type, bytes.data(), static_cast<ILuint>(bytes.size())) != IL_FALSE; });
}

std::optional<DevilPicture> ReadFileWithDevil(const std::string& path, ILenum type) {
  return ReadThroughDevil([&] { return ilLoad(type, path.c_str()) != IL_FALSE; });
}

}  // namespace tolvane::testing
