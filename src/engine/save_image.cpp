/*
 * Saves a rendered image to its final name through a temporary file, with FreeImage, with DevIL,
 * or as an 8-bit BMP whose colour table is cut to the entries its pixels use. Each way writes to
 * `tempPath` first and renames it to `path` only when every write, flush and close succeeded,
 * removing the temporary file otherwise. FreeImage writes through stream callbacks over a C file.
 * DevIL writes through callbacks that record failures in a flag, and all DevIL calls run under one
 * process-wide lock. The exact-palette BMP is rebuilt in memory from FreeImage's own BMP encoding.
 */
#include "engine/save_image.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "engine/image_libraries.h"
#include "platform/byte_order.h"

namespace tolvane {
namespace {

// Opens the temporary file, has `write` fill it, and moves it to `path` only when every
// write and the close succeeded; otherwise removes it. Writers such as FreeImage's do
// not all check their writes, so a full disk is caught here, not trusted to them.
bool CommitTemporaryFile(const std::string& tempPath, const std::string& path, bool written) {
  // A failed rename falls through to the unlink as well, so after any false result the temporary
  // file is gone.
  if (written && rename(tempPath.c_str(), path.c_str()) == 0) return true;
  unlink(tempPath.c_str());
  return false;
}

bool WriteThroughTemporaryFile(const std::string& tempPath, const std::string& path,
                               const std::function<bool(std::FILE*)>& write) {
  // Empty names fail before any file is opened, so nothing is created or removed.
  if (tempPath.empty() || path.empty()) return false;
  // Opened for update, so the ReadProc handed to FreeImage can read back from the same file it
  // writes.
  std::FILE* file = std::fopen(tempPath.c_str(), "w+b");
  if (!file) return false;
  // fflush pushes buffered bytes out so a short write shows here, and ferror catches a failed
  // write the writer ignored. The close is checked separately because it can fail on its own.
  const bool written = write(file) && std::fflush(file) == 0 && !std::ferror(file);
  const bool closed = std::fclose(file) == 0;
  return CommitTemporaryFile(tempPath, path, written && closed);
}

// FreeImage's stream callbacks over a C file.
unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<std::FILE*>(handle)));
}
unsigned DLL_CALLCONV WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fwrite(buffer, size, count, static_cast<std::FILE*>(handle)));
}
int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}
long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(static_cast<std::FILE*>(handle)); }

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

// DevIL writes files through these, which remember any failed write or close: DevIL
// itself does not check them. Guarded by the DevIL mutex.
bool devilWriteFailed = false;

std::FILE* AsFile(ILHANDLE handle) { return static_cast<std::FILE*>(handle); }
ILHANDLE ILAPIENTRY DevilOpen(ILconst_string name) { return std::fopen(name, "wb"); }
void ILAPIENTRY DevilClose(ILHANDLE handle) {
  // A failed close can report a write that buffering put off, so it marks the save as failed too.
  if (std::fclose(AsFile(handle)) != 0) devilWriteFailed = true;
}
ILint ILAPIENTRY DevilPutc(ILubyte c, ILHANDLE handle) {
  const int result = std::fputc(c, AsFile(handle));
  if (result == EOF) devilWriteFailed = true;
  return result;
}
ILint ILAPIENTRY DevilSeek(ILHANDLE handle, ILint offset, ILint origin) {
  return std::fseek(AsFile(handle), offset, origin);
}
ILint ILAPIENTRY DevilTell(ILHANDLE handle) { return static_cast<ILint>(std::ftell(AsFile(handle))); }
ILint ILAPIENTRY DevilWrite(const void* buffer, ILuint size, ILuint count, ILHANDLE handle) {
  const size_t written = std::fwrite(buffer, size, count, AsFile(handle));
  // `count` is the number of items of `size` bytes, so any short write sets the flag.
  if (written != count) devilWriteFailed = true;
  return static_cast<ILint>(written);
}

// Bitmap file header (14 bytes) + information header (40) + a full 256-entry table.
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
// 14 + 40 + 256 × 4 = 1078, where the pixel data of FreeImage's 8-bit encoding is taken to start.
constexpr size_t kEncodedPixelOffset = kFileHeaderBytes + kInfoHeaderBytes + 256 * 4;

// One more than the highest palette index that a pixel of an 8-bit image uses.
size_t PaletteEntriesInUse(FIBITMAP* image) {
  // Reads the first `width` bytes of each scan line as palette indices. An image whose pixels are
  // all 0 gives 1, and so does an empty one.
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  unsigned highest = 0;
  for (unsigned row = 0; row < height; ++row) {
    const BYTE* pixels = FreeImage_GetScanLine(image, static_cast<int>(row));
    for (unsigned x = 0; x < width; ++x) highest = std::max<unsigned>(highest, pixels[x]);
  }
  return highest + 1;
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
    // For example, if the highest index used is 15, then used = 16, and the pixels start at 54 +
    // 64 = 118 instead of 1078, so the file is 960 bytes shorter.
    const size_t used = PaletteEntriesInUse(image);
    const size_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + used * 4;
    const size_t pixelBytes = encodedBytes - kEncodedPixelOffset;
    // Zero-filled, which leaves the reserved header bytes and each colour entry's fourth byte at
    // zero.
    file.assign(pixelOffset + pixelBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, static_cast<uint32_t>(file.size()));
    PutU32(file, 10, static_cast<uint32_t>(pixelOffset));
    // Only the colour counts, compression and pixel size of FreeImage's header change, so width,
    // height and bit depth stay those of the encoded pixels.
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
    // `encoded` points into the memory stream, so the pixels are copied before the stream is
    // closed below.
    std::memcpy(file.data() + pixelOffset, encoded + kEncodedPixelOffset, pixelBytes);
  }
  // An empty result tells the caller the encoding failed, including when it was shorter than 1078
  // bytes.
  FreeImage_CloseMemory(stream);
  return file;
}

}  // namespace

bool SaveWithFreeImage(const ImageHandle& image, const RunDescription& run,
                       const std::string& tempPath, const std::string& path) {
  if (!image) return false;
  return WriteThroughTemporaryFile(tempPath, path, [&](std::FILE* file) {
    FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
    return FreeImage_SaveToHandle(static_cast<FREE_IMAGE_FORMAT>(run.formatId), image.get(), &io,
                                  file, run.saveFlags) == TRUE;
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
    // An allocation failure is reported as a failed save instead of being thrown.
    pixels.resize(static_cast<size_t>(width) * channels * height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Rows bottom-up and packed, which is how DevIL's lower-left origin stores them.
  FreeImage_ConvertToRawBits(pixels.data(), image.get(), static_cast<int>(width * channels),
                             image.bpp(), FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                             FI_RGBA_BLUE_MASK, FALSE);
  InitialiseImageLibraries();
  // The pixel conversion above runs outside this lock, so only the DevIL calls below are
  // serialised across threads.
  const std::lock_guard<std::mutex> guard(DevilMutex());
  if (tempPath.empty() || path.empty()) return false;
  // The callbacks and the overwrite switch are set again on each save, under the lock, because
  // DevIL's settings are global.
  ilSetWrite(DevilOpen, DevilClose, DevilPutc, DevilSeek, DevilTell, DevilWrite);
  ilEnable(IL_FILE_OVERWRITE);
  // Reset under the lock, so a failure flagged by an earlier save cannot fail this one.
  devilWriteFailed = false;
  // Declared after the guard, so the image is deleted before the lock is released.
  DevilImage devilImage;
  ilBindImage(devilImage.name());
  const auto slices = static_cast<ILuint>(ilGetInteger(IL_IMAGE_DEPTH));
  // Each step runs only if the one before it succeeded. Mipmaps are built only for a dds output,
  // and a failed write or close seen by the callbacks fails the save even when ilSave reports
  // success.
  const bool written =
      ilTexImage(width, height, slices, static_cast<ILubyte>(channels), layout, IL_UNSIGNED_BYTE,
                 pixels.data()) &&
      (run.outputExtension != "dds" || iluBuildMipmaps()) &&
      ilSave(static_cast<ILenum>(run.formatId), tempPath.c_str()) && !devilWriteFailed;
  return CommitTemporaryFile(tempPath, path, written);
}

bool SaveBmpExactPalette(const ImageHandle& image, const RunDescription& run, int bmpCompression,
                         const std::string& tempPath, const std::string& path) {
  // Only an 8-bit image has a palette to cut, so any other depth fails without writing.
  if (!image || image.bpp() != 8) return false;
  const std::vector<BYTE> file = EncodeBmpExactPalette(image.get(), run, bmpCompression);
  if (file.empty()) return false;
  return WriteThroughTemporaryFile(tempPath, path, [&](std::FILE* out) {
    return std::fwrite(file.data(), 1, file.size(), out) == file.size();
  });
}

}  // namespace tolvane
