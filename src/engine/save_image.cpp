#include "engine/save_image.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "engine/image_libraries.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

// Runs `write` on the temporary path and moves its file to `path` when it succeeded;
// otherwise removes whatever it left.
bool WriteThroughTemporaryFile(const std::string& tempPath, const std::string& path,
                               const std::function<bool(const std::string&)>& write) {
  if (tempPath.empty() || path.empty()) return false;
  if (write(tempPath) && rename(tempPath.c_str(), path.c_str()) == 0) return true;
  unlink(tempPath.c_str());
  return false;
}

// A DevIL image name, deleted with its owner.
class DevilImage {
 public:
  DevilImage() { ilGenImages(1, &name_); }
  ~DevilImage() { ilDeleteImages(1, &name_); }
  DevilImage(const DevilImage&) = delete;
  DevilImage& operator=(const DevilImage&) = delete;
  ILuint name() const { return name_; }

 private:
  ILuint name_ = 0;
};

// DevIL keeps one global current image, so its calls are serialised.
std::mutex& DevilMutex() {
  static std::mutex mutex;
  return mutex;
}

// Bitmap file header (14 bytes) + information header (40) + a full 256-entry table.
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kEncodedPixelOffset = kFileHeaderBytes + kInfoHeaderBytes + 256 * 4;

// One more than the highest palette index that a pixel of an 8-bit image uses.
size_t PaletteEntriesInUse(FIBITMAP* image) {
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  unsigned highest = 0;
  for (unsigned row = 0; row < height; ++row) {
    const BYTE* pixels = FreeImage_GetScanLine(image, static_cast<int>(row));
    for (unsigned x = 0; x < width; ++x) highest = std::max<unsigned>(highest, pixels[x]);
  }
  return highest + 1;
}

void PutU32(std::vector<BYTE>& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

// The BMP encoding of an 8-bit image with its colour table cut to the entries in use.
std::vector<BYTE> EncodeBmpExactPalette(FIBITMAP* image, const RunDescription& run,
                                        int bmpCompression) {
  FIMEMORY* stream = FreeImage_OpenMemory();
  if (!stream) return {};
  std::vector<BYTE> file;
  BYTE* encoded = nullptr;
  DWORD encodedBytes = 0;
  if (FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(run.formatId), image, stream,
                             run.saveFlags) &&
      FreeImage_AcquireMemory(stream, &encoded, &encodedBytes) &&
      encodedBytes >= kEncodedPixelOffset) {
    const size_t used = PaletteEntriesInUse(image);
    const size_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + used * 4;
    const size_t pixelBytes = encodedBytes - kEncodedPixelOffset;
    file.assign(pixelOffset + pixelBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, static_cast<uint32_t>(file.size()));
    PutU32(file, 10, static_cast<uint32_t>(pixelOffset));
    BITMAPINFOHEADER header = *FreeImage_GetInfoHeader(image);
    header.biClrUsed = static_cast<DWORD>(used);
    header.biClrImportant = static_cast<DWORD>(used);
    header.biCompression = static_cast<DWORD>(bmpCompression);
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    std::memcpy(file.data() + kFileHeaderBytes, &header, kInfoHeaderBytes);
    const RGBQUAD* palette = FreeImage_GetPalette(image);
    for (size_t i = 0; i < used; ++i) {
      BYTE* entry = file.data() + kFileHeaderBytes + kInfoHeaderBytes + i * 4;
      entry[0] = palette[i].rgbBlue;
      entry[1] = palette[i].rgbGreen;
      entry[2] = palette[i].rgbRed;
    }
    std::memcpy(file.data() + pixelOffset, encoded + kEncodedPixelOffset, pixelBytes);
  }
  FreeImage_CloseMemory(stream);
  return file;
}

}  // namespace

bool SaveWithFreeImage(const ImageHandle& image, const RunDescription& run,
                       const std::string& tempPath, const std::string& path) {
  if (!image) return false;
  return WriteThroughTemporaryFile(tempPath, path, [&](const std::string& target) {
    return FreeImage_Save(static_cast<FREE_IMAGE_FORMAT>(run.formatId), image.get(),
                          target.c_str(), run.saveFlags) == TRUE;
  });
}

bool SaveWithDevIL(const ImageHandle& image, const RunDescription& run,
                   const std::string& tempPath, const std::string& path) {
  if (!image) return false;
  const unsigned width = image.width();
  const unsigned height = image.height();
  const unsigned channels = image.bpp() == 32 ? 4 : 3;
  const ILenum layout = channels == 4 ? IL_BGRA : IL_BGR;
  std::vector<BYTE> pixels;
  try {
    pixels.resize(static_cast<size_t>(width) * channels * height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Rows bottom-up and packed, which is how DevIL's lower-left origin stores them.
  FreeImage_ConvertToRawBits(pixels.data(), image.get(), static_cast<int>(width * channels),
                             image.bpp(), FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                             FI_RGBA_BLUE_MASK, FALSE);
  InitialiseImageLibraries();
  const std::lock_guard<std::mutex> guard(DevilMutex());
  return WriteThroughTemporaryFile(tempPath, path, [&](const std::string& target) {
    ilEnable(IL_FILE_OVERWRITE);
    DevilImage devilImage;
    ilBindImage(devilImage.name());
    const auto slices = static_cast<ILuint>(ilGetInteger(IL_IMAGE_DEPTH));
    if (!ilTexImage(width, height, slices, static_cast<ILubyte>(channels), layout,
                    IL_UNSIGNED_BYTE, pixels.data()))
      return false;
    if (run.outputExtension == "dds" && !iluBuildMipmaps()) return false;
    return ilSave(static_cast<ILenum>(run.formatId), target.c_str()) == IL_TRUE;
  });
}

bool SaveBmpExactPalette(const ImageHandle& image, const RunDescription& run, int bmpCompression,
                         const std::string& tempPath, const std::string& path) {
  if (!image || image.bpp() != 8) return false;
  const std::vector<BYTE> file = EncodeBmpExactPalette(image.get(), run, bmpCompression);
  if (file.empty()) return false;
  return WriteThroughTemporaryFile(tempPath, path, [&](const std::string& target) {
    return WriteFileAtomically(target, std::string_view(reinterpret_cast<const char*>(file.data()),
                                                        file.size()));
  });
}

}  // namespace tolvane
