#include "engine/writers/save_image.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/writers/bmp_rle_repair.h"
#include "engine/writers/encoded_bytes.h"
#include "engine/writers/icon_container_writer.h"
#include "engine/core/image_libraries.h"
#include "engine/writers/jpeg2000_writer.h"
#include "engine/writers/jpeg_xr_writer.h"
#include "engine/writers/memory_stream.h"
#include "engine/writers/png_writer.h"
#include "engine/writers/xpm_writer.h"
#include "engine/core/library_messages.h"
#include "platform/byte_order.h"

namespace tolvane {
namespace {

// The reason of a failed write: the system's error text when there is one.
std::string WriteFailure(int error) {
  return std::string("cannot write the file: ") +
         (error != 0 ? std::strerror(error) : "write error");
}

// A C stream that remembers the first failed write. Writers such as FreeImage's do not
// all check their writes, so a failure is caught here, not trusted to them.
struct Stream {
  std::FILE* file = nullptr;
  int error = 0;

  void Note(int code) {
    if (error == 0) error = code != 0 ? code : EIO;
  }
};

// Has `write` encode the image through a stream into memory, then gives the file all of
// it in one write; done only when the writer and every write succeeded.
template <typename Write>
Outcome WriteThroughStream(TempFile& file, Write write) {
  MemoryStream memory;
  if (!memory.file()) return Refusal{"not enough memory"};
  Stream stream;
  stream.file = memory.file();
  Outcome written = write(stream);
  stream.file = nullptr;
  if (const int closed = memory.Close(); closed != 0) stream.Note(closed);
  if (stream.error != 0) return Refusal{WriteFailure(stream.error)};
  if (!written) return written;
  return file.Write(memory.bytes());
}

// FreeImage's stream callbacks over a Stream.
Stream& AsStream(fi_handle handle) { return *static_cast<Stream*>(handle); }
unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fread(buffer, size, count, AsStream(handle).file));
}
unsigned DLL_CALLCONV WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  // FreeImage's GIF writer hands over empty blocks as one item of 0 bytes, which fwrite
  // reports as none written.
  if (size == 0) return count;
  Stream& stream = AsStream(handle);
  const size_t written = std::fwrite(buffer, size, count, stream.file);
  if (written != count) stream.Note(errno);
  return static_cast<unsigned>(written);
}
int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(AsStream(handle).file, offset, origin);
}
long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(AsStream(handle).file); }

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

// DevIL opens its file by a name; these give it the stream of the image instead and
// remember the first failed write: DevIL itself does not check them. The stream is
// closed by its owner. Guarded by the DevIL mutex.
Stream* devilStream = nullptr;

std::FILE* AsFile(ILHANDLE handle) { return static_cast<std::FILE*>(handle); }
ILHANDLE ILAPIENTRY DevilOpen(ILconst_string) { return devilStream->file; }
void ILAPIENTRY DevilClose(ILHANDLE) {}
ILint ILAPIENTRY DevilPutc(ILubyte c, ILHANDLE handle) {
  const int result = std::fputc(c, AsFile(handle));
  if (result == EOF) devilStream->Note(errno);
  return result;
}
ILint ILAPIENTRY DevilSeek(ILHANDLE handle, ILint offset, ILint origin) {
  return std::fseek(AsFile(handle), offset, origin);
}
ILint ILAPIENTRY DevilTell(ILHANDLE handle) { return static_cast<ILint>(std::ftell(AsFile(handle))); }
ILint ILAPIENTRY DevilWrite(const void* buffer, ILuint size, ILuint count, ILHANDLE handle) {
  const size_t written = std::fwrite(buffer, size, count, AsFile(handle));
  if (written != count) devilStream->Note(errno);
  return static_cast<ILint>(written);
}

// Bitmap file header (14 bytes) + information header (40) + a full 256-entry table.
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kEncodedPixelOffset = kFileHeaderBytes + kInfoHeaderBytes + 256 * 4;
// The information header's compression codes.
constexpr DWORD kUncompressed = 0;
constexpr DWORD kRle8 = 1;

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

// The BMP encoding of an 8-bit image with its colour table cut to the entries in use;
// nullopt when FreeImage cannot encode it.
std::optional<EncodedBytes> EncodeBmpExactPalette(FIBITMAP* image, const Encoding& output) {
  const std::optional<EncodedBytes> encoded = EncodeWithFreeImage(FIF_BMP, image, output.saveFlags);
  if (!encoded || encoded->size() < kEncodedPixelOffset) return std::nullopt;
  const size_t used = PaletteEntriesInUse(image);
  const size_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + used * 4;
  const size_t pixelBytes = encoded->size() - kEncodedPixelOffset;
  EncodedBytes file(pixelOffset + pixelBytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<uint32_t>(file.size()));
  PutU32(file, 10, static_cast<uint32_t>(pixelOffset));
  BITMAPINFOHEADER header = *FreeImage_GetInfoHeader(image);
  header.biClrUsed = static_cast<DWORD>(used);
  header.biClrImportant = static_cast<DWORD>(used);
  header.biCompression = output.saveFlags == BMP_SAVE_RLE ? kRle8 : kUncompressed;
  header.biSizeImage = static_cast<DWORD>(pixelBytes);
  std::memcpy(file.data() + kFileHeaderBytes, &header, kInfoHeaderBytes);
  const RGBQUAD* palette = FreeImage_GetPalette(image);
  for (size_t i = 0; i < used; ++i) {
    BYTE* entry = file.data() + kFileHeaderBytes + kInfoHeaderBytes + i * 4;
    entry[0] = palette[i].rgbBlue;
    entry[1] = palette[i].rgbGreen;
    entry[2] = palette[i].rgbRed;
  }
  std::memcpy(file.data() + pixelOffset, encoded->data() + kEncodedPixelOffset, pixelBytes);
  return file;
}

// Why a writer gave up on an image it was handed.
std::string Refused(const ImageHandle& image, const Encoding& output) {
  return "the " + std::string(output.format->extension) + " writer refused the image (" +
         std::to_string(image.width()) + "x" + std::to_string(image.height()) + ", " +
         std::to_string(image.bpp()) + " bits)";
}

}  // namespace

Outcome SaveImage(const ImageHandle& image, const Encoding& encoding, TempFile& file) {
  const Encoding& output = encoding;
  if (!image || !output.format) return Refusal{"no image to write"};
  const int flags = output.saveFlags;
  // The writers of the program's own, each filling the temporary file through a stream.
  const auto writeWith = [&](auto write) {
    return WriteThroughStream(file, [&](Stream& stream) { return write(stream.file); });
  };
  switch (output.format->route) {
    case SaveRoute::FreeImage:
      return SaveWithFreeImage(image, output, file);
    case SaveRoute::DevIL:
      return SaveWithDevIL(image, output, file);
    case SaveRoute::Bitmap:
      if (encoding.exactPalette && image.bpp() == 8) return SaveBmpExactPalette(image, output, file);
      return writeWith([&](std::FILE* out) { return WriteBmp(image, flags, out); });
    case SaveRoute::JpegXr:
      return writeWith([&](std::FILE* out) { return WriteJpegXr(image, flags, out); });
    case SaveRoute::Jpeg2000:
      return writeWith([&](std::FILE* out) {
        return WriteJpeg2000(image, static_cast<FREE_IMAGE_FORMAT>(output.format->id), flags, out);
      });
    case SaveRoute::Icon:
      return writeWith([&](std::FILE* out) { return WriteIcon(image, flags, out); });
    case SaveRoute::Png: {
      const Checked<EncodedBytes> png = EncodePng(image.get(), flags);
      if (!png) return png.refusal();
      return file.Write(*png);
    }
    case SaveRoute::Xpm: {
      const Checked<EncodedBytes> xpm = EncodeXpm(image.get());
      if (!xpm) return xpm.refusal();
      return file.Write(*xpm);
    }
  }
  return Refusal{"no writer for " + std::string(output.format->extension)};
}

Outcome SaveWithFreeImage(const ImageHandle& image, const Encoding& output, TempFile& file) {
  LibraryMessageCapture capture;
  Outcome saved = WriteThroughStream(file, [&](Stream& stream) -> Outcome {
    FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
    if (FreeImage_SaveToHandle(static_cast<FREE_IMAGE_FORMAT>(output.format->id), image.get(), &io,
                               &stream, output.saveFlags))
      return Done{};
    return Refusal{ReasonWithMessages(Refused(image, output), capture)};
  });
  capture.PassOn();
  return saved;
}

Outcome SaveWithDevIL(const ImageHandle& image, const Encoding& output, TempFile& file) {
  const unsigned width = image.width();
  const unsigned height = image.height();
  const unsigned channels = image.bpp() == 32 ? 4 : 3;
  const ILenum layout = channels == 4 ? IL_BGRA : IL_BGR;
  std::vector<BYTE> pixels(static_cast<size_t>(width) * channels * height);
  // Rows bottom-up and packed, which is how DevIL's lower-left origin stores them.
  FreeImage_ConvertToRawBits(pixels.data(), image.get(), static_cast<int>(width * channels),
                             image.bpp(), FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                             FI_RGBA_BLUE_MASK, FALSE);
  InitialiseImageLibraries();
  LibraryMessageCapture capture;
  Outcome saved = WriteThroughStream(file, [&](Stream& stream) -> Outcome {
    const std::lock_guard<std::mutex> guard(DevilMutex());
    ilSetWrite(DevilOpen, DevilClose, DevilPutc, DevilSeek, DevilTell, DevilWrite);
    ilEnable(IL_FILE_OVERWRITE);
    devilStream = &stream;
    bool written = false;
    {
      DevilImage devilImage;
      ilBindImage(devilImage.name());
      const auto slices = static_cast<ILuint>(ilGetInteger(IL_IMAGE_DEPTH));
      written = ilTexImage(width, height, slices, static_cast<ILubyte>(channels), layout,
                           IL_UNSIGNED_BYTE, pixels.data()) &&
                (!output.format->mipmaps || iluBuildMipmaps()) &&
                ilSave(static_cast<ILenum>(output.format->id), "image");
    }
    devilStream = nullptr;
    PostDevilErrors();
    if (written) return Done{};
    // A failed write of the stream is named when it is closed.
    return Refusal{stream.error == 0 ? ReasonWithMessages(Refused(image, output), capture) : ""};
  });
  capture.PassOn();
  return saved;
}

Outcome SaveBmpExactPalette(const ImageHandle& image, const Encoding& output, TempFile& file) {
  LibraryMessageCapture capture;
  std::optional<EncodedBytes> bytes = EncodeBmpExactPalette(image.get(), output);
  std::string refused;
  if (!bytes) refused = ReasonWithMessages(Refused(image, output), capture);
  capture.PassOn();
  if (!bytes) return Refusal{refused};
  // FreeImage's RLE8 stream ends in a way its own reader refuses; the repair mends it.
  if (Outcome repaired = RepairBmpRle(*bytes); !repaired) return repaired;
  return file.Write(*bytes);
}

}  // namespace tolvane
