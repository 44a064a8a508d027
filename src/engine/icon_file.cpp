#include "engine/icon_file.h"

#include <array>
#include <vector>

#include "platform/byte_order.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

constexpr size_t kHeaderBytes = 6;
constexpr size_t kDirectoryEntryBytes = 16;
constexpr size_t kMaxEntries = 256;
constexpr uint32_t kMaxSide = 1024;
constexpr uint32_t kBitmapHeaderBytes = 40;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// Bytes per row of a bottom-up bitmap: rows are padded to whole 32-bit words.
size_t RowBytes(uint32_t width, uint32_t bitsPerPixel) {
  return (static_cast<size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

bool IsValidPngFormat(uint8_t depth, uint8_t colourType) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// Length of a PNG stream up to the end of its IEND chunk, or all of `png` when the
// chunks run past its end.
size_t PngLength(std::string_view png) {
  size_t at = kPngSignature.size();
  while (at + 12 <= png.size()) {
    const uint32_t length = ReadU32BigEndian(png, at);
    if (length > png.size() - at - 12) break;
    const bool last = png.substr(at + 4, 4) == "IEND";
    at += 12 + length;
    if (last) return at;
  }
  return png.size();
}

// One directory entry after its checks, with the data the clean copy holds for it.
struct CheckedEntry {
  bool png = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  bool maskMarksTransparency = false;
  std::string maskRows;  // bottom-up, padded rows of the AND mask (bitmap entries)
  std::string data;      // the entry as the clean copy stores it
};

// A PNG entry: the signature, then an IHDR chunk of sane size and format.
std::optional<CheckedEntry> CheckPngEntry(std::string_view data) {
  if (data.size() < kPngSignature.size() + 8 + 13) return std::nullopt;
  if (ReadU32BigEndian(data, 8) != 13 || data.substr(12, 4) != "IHDR") return std::nullopt;
  CheckedEntry entry;
  entry.png = true;
  entry.width = ReadU32BigEndian(data, 16);
  entry.height = ReadU32BigEndian(data, 20);
  const auto depth = static_cast<uint8_t>(data[24]);
  const auto colourType = static_cast<uint8_t>(data[25]);
  if (entry.width < 1 || entry.width > kMaxSide || entry.height < 1 || entry.height > kMaxSide ||
      !IsValidPngFormat(depth, colourType))
    return std::nullopt;
  entry.bitsPerPixel = 32;
  entry.data = std::string(data.substr(0, PngLength(data)));
  return entry;
}

// A bitmap entry: an information header of sane size and format, then the colour
// table, the image rows and the mask rows. Image rows must all be there; mask rows
// missing at the end of the file count as opaque. The clean copy gets a standard
// 40-byte header and a full colour table, which is what the decoder expects.
std::optional<CheckedEntry> CheckBitmapEntry(std::string_view data) {
  if (data.size() < kBitmapHeaderBytes) return std::nullopt;
  const uint32_t headerBytes = ReadU32(data, 0);
  const auto width = static_cast<int32_t>(ReadU32(data, 4));
  const auto doubledHeight = static_cast<int32_t>(ReadU32(data, 8));
  const uint16_t bitsPerPixel = ReadU16(data, 14);
  const uint32_t compression = ReadU32(data, 16);
  const uint32_t coloursUsed = ReadU32(data, 32);
  if (headerBytes < kBitmapHeaderBytes || headerBytes > data.size()) return std::nullopt;
  if (width < 1 || width > static_cast<int32_t>(kMaxSide) || doubledHeight < 2 ||
      doubledHeight > static_cast<int32_t>(2 * kMaxSide))
    return std::nullopt;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
      bitsPerPixel != 24 && bitsPerPixel != 32)
    return std::nullopt;
  if (compression != 0) return std::nullopt;

  CheckedEntry entry;
  entry.width = static_cast<uint32_t>(width);
  entry.height = static_cast<uint32_t>(doubledHeight / 2);
  entry.bitsPerPixel = bitsPerPixel;
  const size_t tableEntries = bitsPerPixel <= 8 ? size_t{1} << bitsPerPixel : 0;
  const size_t storedEntries =
      (coloursUsed > 0 && coloursUsed < tableEntries) ? coloursUsed : tableEntries;
  const size_t imageBytes = RowBytes(entry.width, bitsPerPixel) * entry.height;
  const size_t maskBytes = RowBytes(entry.width, 1) * entry.height;
  const size_t tableAt = headerBytes;
  const size_t imageAt = tableAt + storedEntries * 4;
  if (imageAt + imageBytes > data.size()) return std::nullopt;

  entry.maskRows = std::string(data.substr(imageAt + imageBytes, maskBytes));
  entry.maskRows.resize(maskBytes, '\0');
  const size_t maskRowBytes = RowBytes(entry.width, 1);
  for (size_t row = 0; row < entry.height && !entry.maskMarksTransparency; ++row)
    for (size_t x = 0; x < entry.width; ++x)
      if (static_cast<uint8_t>(entry.maskRows[row * maskRowBytes + x / 8]) & (0x80 >> (x % 8))) {
        entry.maskMarksTransparency = true;
        break;
      }

  entry.data.reserve(kBitmapHeaderBytes + tableEntries * 4 + imageBytes + maskBytes);
  entry.data.append(data.substr(0, kBitmapHeaderBytes));
  PutU32(entry.data, 0, kBitmapHeaderBytes);
  PutU32(entry.data, 32, 0);  // the full table follows
  entry.data.append(data.substr(tableAt, storedEntries * 4));
  entry.data.resize(kBitmapHeaderBytes + tableEntries * 4, '\0');
  entry.data.append(data.substr(imageAt, imageBytes));
  entry.data.append(entry.maskRows);
  return entry;
}

std::optional<CheckedEntry> CheckEntry(std::string_view file, size_t directoryEnd, size_t index) {
  const size_t at = kHeaderBytes + index * kDirectoryEntryBytes;
  const uint32_t declaredBytes = ReadU32(file, at + 8);
  const uint32_t offset = ReadU32(file, at + 12);
  if (offset < directoryEnd || offset >= file.size()) return std::nullopt;
  // Entries often declare more bytes than they need or than the file holds; what they
  // declare still bounds them, so an entry never reaches into data the file did not
  // give it.
  const std::string_view data = file.substr(offset, declaredBytes);
  return data.starts_with(kPngSignature) ? CheckPngEntry(data) : CheckBitmapEntry(data);
}

// Sets alpha from the mask: masked pixels transparent, all others opaque.
void ApplyMaskAsAlpha(FIBITMAP* image, const std::string& maskRows, uint32_t width,
                      uint32_t height) {
  const size_t maskRowBytes = RowBytes(width, 1);
  for (uint32_t row = 0; row < height; ++row) {
    BYTE* pixels = FreeImage_GetScanLine(image, static_cast<int>(row));
    for (uint32_t x = 0; x < width; ++x) {
      const bool masked =
          static_cast<uint8_t>(maskRows[row * maskRowBytes + x / 8]) & (0x80 >> (x % 8));
      pixels[x * 4 + FI_RGBA_ALPHA] = masked ? 0 : 255;
    }
  }
}

bool AlphaIsZeroEverywhere(FIBITMAP* image) {
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  for (unsigned row = 0; row < height; ++row) {
    const BYTE* pixels = FreeImage_GetScanLine(image, static_cast<int>(row));
    for (unsigned x = 0; x < width; ++x)
      if (pixels[x * 4 + FI_RGBA_ALPHA] != 0) return false;
  }
  return true;
}

// Images of 16 bits per channel become ordinary 8-bit-per-channel bitmaps, which every
// later step and every writer takes.
ImageHandle AsStandardBitmap(ImageHandle image) {
  if (!image) return image;
  switch (FreeImage_GetImageType(image.get())) {
    case FIT_BITMAP: return image;
    case FIT_RGBA16: return ImageHandle(FreeImage_ConvertTo32Bits(image.get()));
    case FIT_RGB16: return ImageHandle(FreeImage_ConvertTo24Bits(image.get()));
    case FIT_UINT16: return ImageHandle(FreeImage_ConvertTo8Bits(image.get()));
    default: return {};
  }
}

// FreeImage reads the clean copy from memory; the bytes must outlive the containers.
class MemoryContainer {
 public:
  MemoryContainer(const std::string& bytes, int flags)
      : memory_(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                     static_cast<DWORD>(bytes.size()))),
        container_(memory_ ? FreeImage_LoadMultiBitmapFromMemory(FIF_ICO, memory_, flags)
                           : nullptr) {}
  ~MemoryContainer() {
    if (container_) FreeImage_CloseMultiBitmap(container_, 0);
    if (memory_) FreeImage_CloseMemory(memory_);
  }
  MemoryContainer(const MemoryContainer&) = delete;
  MemoryContainer& operator=(const MemoryContainer&) = delete;

  // A copy of one page; the container itself stays unchanged.
  ImageHandle ClonePage(int page) const {
    if (!container_ || page < 0 || page >= FreeImage_GetPageCount(container_)) return {};
    FIBITMAP* locked = FreeImage_LockPage(container_, page);
    if (!locked) return {};
    ImageHandle copy(FreeImage_Clone(locked));
    FreeImage_UnlockPage(container_, locked, FALSE);
    return copy;
  }

 private:
  FIMEMORY* memory_;
  FIMULTIBITMAP* container_;
};

}  // namespace

struct IconFile::State {
  int directoryCount = 0;
  std::vector<std::optional<CheckedEntry>> entries;  // by directory index
  std::vector<int> pageOf;                           // page in the clean copy, -1 for none
  std::string cleanCopy;
  std::unique_ptr<MemoryContainer> plain;
  std::unique_ptr<MemoryContainer> maskAlpha;  // only when some entry needs it
};

IconFile::IconFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
IconFile::IconFile(IconFile&&) noexcept = default;
IconFile& IconFile::operator=(IconFile&&) noexcept = default;
IconFile::~IconFile() = default;

std::optional<IconFile> IconFile::Open(const std::string& path) {
  if (RegularFileSize(path) > static_cast<long long>(kMaxFileBytes)) return std::nullopt;
  const std::optional<std::string> bytes = ReadFileBytes(path, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  return FromBytes(*bytes);
}

std::optional<IconFile> IconFile::FromBytes(std::string_view file) {
  if (file.size() < kHeaderBytes || ReadU16(file, 0) != 0 || ReadU16(file, 2) != 1)
    return std::nullopt;
  const size_t count = ReadU16(file, 4);
  const size_t directoryEnd = kHeaderBytes + count * kDirectoryEntryBytes;
  if (count < 1 || count > kMaxEntries || directoryEnd > file.size()) return std::nullopt;

  auto state = std::make_unique<State>();
  state->directoryCount = static_cast<int>(count);
  bool needMaskAlpha = false;
  for (size_t i = 0; i < count; ++i) {
    state->entries.push_back(CheckEntry(file, directoryEnd, i));
    const std::optional<CheckedEntry>& entry = state->entries.back();
    needMaskAlpha |= entry && entry->bitsPerPixel < 32 && entry->maskMarksTransparency;
  }

  // The clean copy: header, directory of the entries that passed, their data.
  std::vector<const CheckedEntry*> kept;
  for (const std::optional<CheckedEntry>& entry : state->entries) {
    state->pageOf.push_back(entry ? static_cast<int>(kept.size()) : -1);
    if (entry) kept.push_back(&*entry);
  }
  std::string& copy = state->cleanCopy;
  AppendU16(copy, 0);
  AppendU16(copy, 1);
  AppendU16(copy, static_cast<uint32_t>(kept.size()));
  size_t dataAt = kHeaderBytes + kept.size() * kDirectoryEntryBytes;
  for (const CheckedEntry* entry : kept) {
    copy.push_back(static_cast<char>(entry->width >= 256 ? 0 : entry->width));
    copy.push_back(static_cast<char>(entry->height >= 256 ? 0 : entry->height));
    copy.push_back(0);  // colour count
    copy.push_back(0);  // reserved
    AppendU16(copy, 1);
    AppendU16(copy, entry->bitsPerPixel);
    AppendU32(copy, static_cast<uint32_t>(entry->data.size()));
    AppendU32(copy, static_cast<uint32_t>(dataAt));
    dataAt += entry->data.size();
  }
  for (const CheckedEntry* entry : kept) copy += entry->data;
  for (std::optional<CheckedEntry>& entry : state->entries)
    if (entry) entry->data.clear();  // the copy holds it now

  if (!kept.empty()) {
    state->plain = std::make_unique<MemoryContainer>(copy, 0);
    if (needMaskAlpha) state->maskAlpha = std::make_unique<MemoryContainer>(copy, ICO_MAKEALPHA);
  }
  return IconFile(std::move(state));
}

int IconFile::ImageCount() const { return state_->directoryCount; }

ImageHandle IconFile::DecodeImage(int index) const {
  if (index < 0 || index >= state_->directoryCount) return {};
  const std::optional<CheckedEntry>& entry = state_->entries[index];
  const int page = state_->pageOf[index];
  if (!entry || page < 0) return {};

  if (entry->png) return AsStandardBitmap(state_->plain->ClonePage(page));
  if (entry->bitsPerPixel < 32 && entry->maskMarksTransparency)
    return state_->maskAlpha->ClonePage(page);

  ImageHandle image = state_->plain->ClonePage(page);
  if (image && entry->bitsPerPixel == 32 && image.bpp() == 32 &&
      image.width() == entry->width && image.height() == entry->height &&
      AlphaIsZeroEverywhere(image.get()))
    ApplyMaskAsAlpha(image.get(), entry->maskRows, entry->width, entry->height);
  return image;
}

}  // namespace tolvane
