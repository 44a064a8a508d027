#include "engine/input/icon_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/library_messages.h"
#include "engine/input/png_entry.h"
#include "platform/byte_order.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

constexpr size_t kHeaderBytes = 6;
constexpr uint16_t kIconType = 1;
constexpr uint16_t kCursorType = 2;
constexpr size_t kDirectoryEntryBytes = 16;
constexpr uint32_t kMaxSide = IconFile::kMaxSide;
constexpr uint32_t kBitmapHeaderBytes = 40;
constexpr size_t kMostAddedBytes = 256 * 4 + kMaxSide * kMaxSide / 8;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// The whole file, up to kMaxFileBytes; the reason when it cannot be read.
Checked<std::string> ReadInputFile(const std::string& path) {
  errno = 0;
  long long size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) {
    const int error = errno;
    std::string reason = DanglingLinkProblem(path);
    if (reason.empty()) reason = error == 0 ? "not a regular file" : std::strerror(error);
    return Refusal{reason};
  }
  if (static_cast<unsigned long long>(size) > IconFile::kMaxFileBytes) {
    close(fd);
    return Refusal{"the file holds " + std::to_string(size) + " bytes; icons larger than " +
                   std::to_string(IconFile::kMaxFileBytes >> 20) + " MiB are not read"};
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Refusal failed{std::strerror(errno)};
      close(fd);
      return failed;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(filled);
  return bytes;
}

void PutU16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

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

// Samples per pixel of a PNG colour type that IsValidPngFormat accepts.
uint32_t PngChannels(uint8_t colourType) {
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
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
  uint32_t bitsPerPixel = 0;        // as the clean copy's directory gives it
  uint32_t storedBitsPerPixel = 0;  // as the entry stores its pixels
  bool maskMarksTransparency = false;
  std::string maskRows;  // bottom-up, padded rows of the AND mask (bitmap entries)
  std::string data;      // the entry as the clean copy stores it
  size_t bitmapBytes = 0;  // header, table, pixels and mask as the header gives them
  std::string repair{};    // how the entry was read in spite of its directory entry
};

// An entry that passed its checks, or the check it failed.
struct EntryCheck {
  std::optional<CheckedEntry> entry;
  std::string problem;
};

EntryCheck Failed(std::string problem) { return {std::nullopt, std::move(problem)}; }

std::string SideProblem(std::string_view kind, int64_t width, int64_t height) {
  return std::string(kind) + " of " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels (an icon image has 1 to " + std::to_string(kMaxSide) + " a side)";
}

// A PNG entry: the signature, then an IHDR chunk of sane size and format.
EntryCheck CheckPngEntry(std::string_view data) {
  if (data.size() < kPngSignature.size() + 8 + 13) return Failed("PNG image cut short");
  if (ReadU32BigEndian(data, 8) != 13 || data.substr(12, 4) != "IHDR")
    return Failed("PNG image without its header chunk");
  CheckedEntry entry;
  entry.png = true;
  entry.width = ReadU32BigEndian(data, 16);
  entry.height = ReadU32BigEndian(data, 20);
  const auto depth = static_cast<uint8_t>(data[24]);
  const auto colourType = static_cast<uint8_t>(data[25]);
  if (entry.width < 1 || entry.width > kMaxSide || entry.height < 1 || entry.height > kMaxSide)
    return Failed(SideProblem("PNG image", entry.width, entry.height));
  if (!IsValidPngFormat(depth, colourType))
    return Failed("PNG image of depth " + std::to_string(depth) + " and colour type " +
                  std::to_string(colourType) + ", which PNG does not define");
  entry.bitsPerPixel = 32;
  entry.storedBitsPerPixel = depth * PngChannels(colourType);
  entry.data = std::string(data.substr(0, PngLength(data)));
  return {std::move(entry), {}};
}

// A bitmap entry: an information header of sane size and format, then the colour
// table, the image rows and the mask rows. Image rows must all be there; mask rows
// missing at the end of the file count as opaque. The clean copy gets a standard
// 40-byte header and a full colour table, which is what the decoder expects.
EntryCheck CheckBitmapEntry(std::string_view data) {
  if (data.size() < kBitmapHeaderBytes) return Failed("bitmap header cut short");
  const uint32_t headerBytes = ReadU32(data, 0);
  const auto width = static_cast<int32_t>(ReadU32(data, 4));
  const auto doubledHeight = static_cast<int32_t>(ReadU32(data, 8));
  const uint16_t bitsPerPixel = ReadU16(data, 14);
  const uint32_t compression = ReadU32(data, 16);
  const uint32_t coloursUsed = ReadU32(data, 32);
  if (headerBytes < kBitmapHeaderBytes || headerBytes > data.size())
    return Failed("bitmap header of " + std::to_string(headerBytes) + " bytes in an entry of " +
                  std::to_string(data.size()));
  if (width < 1 || width > static_cast<int32_t>(kMaxSide) || doubledHeight < 2 ||
      doubledHeight > static_cast<int32_t>(2 * kMaxSide))
    return Failed(SideProblem("bitmap", width, doubledHeight / 2));
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
      bitsPerPixel != 24 && bitsPerPixel != 32)
    return Failed("bitmap of " + std::to_string(bitsPerPixel) + " bits per pixel");
  if (compression != 0)
    return Failed("compressed bitmap (compression " + std::to_string(compression) + ")");

  CheckedEntry entry;
  entry.width = static_cast<uint32_t>(width);
  entry.height = static_cast<uint32_t>(doubledHeight / 2);
  entry.bitsPerPixel = entry.storedBitsPerPixel = bitsPerPixel;
  const size_t tableEntries = bitsPerPixel <= 8 ? size_t{1} << bitsPerPixel : 0;
  const size_t storedEntries =
      (coloursUsed > 0 && coloursUsed < tableEntries) ? coloursUsed : tableEntries;
  const size_t imageBytes = RowBytes(entry.width, bitsPerPixel) * entry.height;
  const size_t maskBytes = RowBytes(entry.width, 1) * entry.height;
  const size_t tableAt = headerBytes;
  const size_t imageAt = tableAt + storedEntries * 4;
  if (imageAt + imageBytes > data.size())
    return Failed("bitmap cut short: its pixels need " + std::to_string(imageAt + imageBytes) +
                  " bytes, the entry holds " + std::to_string(data.size()));

  entry.bitmapBytes = imageAt + imageBytes + maskBytes;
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
  return {std::move(entry), {}};
}

// Where an entry's bytes are, as its directory entry declares them.
struct EntrySpan {
  uint32_t offset = 0;
  uint32_t declaredBytes = 0;
  auto operator<=>(const EntrySpan&) const = default;
};

EntrySpan SpanOf(std::string_view file, size_t index) {
  const size_t at = kHeaderBytes + index * kDirectoryEntryBytes;
  return {ReadU32(file, at + 12), ReadU32(file, at + 8)};
}

EntryCheck CheckEntry(std::string_view file, size_t directoryEnd, EntrySpan span) {
  if (span.offset < directoryEnd || span.offset >= file.size())
    return Failed("its data would start at byte " + std::to_string(span.offset) +
                  ", outside the " + std::to_string(file.size()) + " bytes after the directory");
  // Entries often declare more bytes than they need or than the file holds; what they
  // declare still bounds them, so an entry never reaches into data the file did not
  // give it.
  const std::string_view data = file.substr(span.offset, span.declaredBytes);
  if (data.starts_with(kPngSignature)) return CheckPngEntry(data);
  EntryCheck check = CheckBitmapEntry(data);
  const bool complete = check.entry && check.entry->bitmapBytes <= data.size();
  if (complete || data.size() == file.size() - span.offset) return check;
  // Some writers declare fewer bytes than the bitmap takes; other readers take the
  // bitmap as its header gives it, and so does this one where it lies wholly inside
  // the file, mask included.
  EntryCheck whole = CheckBitmapEntry(file.substr(span.offset));
  if (!whole.entry || whole.entry->bitmapBytes > file.size() - span.offset) return check;
  whole.entry->repair = "its directory entry gives " + std::to_string(span.declaredBytes) +
                        " bytes, its bitmap takes " + std::to_string(whole.entry->bitmapBytes) +
                        ": read as the bitmap's header gives it";
  return whole;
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

// FreeImage reads 16-bit icon images without colour masks, which its conversions and
// writers then misread (its bitmaps get bit fields of 0, its floating-point images wrong
// colours): the copy states the 5-5-5 layout that icons hold.
ImageHandle WithLayout555(ImageHandle image) {
  if (image.bpp() != 16 || FreeImage_GetGreenMask(image.get()) != 0) return image;
  const unsigned height = image.height();
  ImageHandle copy(FreeImage_Allocate(static_cast<int>(image.width()), static_cast<int>(height),
                                      16, FI16_555_RED_MASK, FI16_555_GREEN_MASK,
                                      FI16_555_BLUE_MASK));
  for (unsigned row = 0; copy && row < height; ++row)
    std::memcpy(FreeImage_GetScanLine(copy.get(), static_cast<int>(row)),
                FreeImage_GetScanLine(image.get(), static_cast<int>(row)),
                FreeImage_GetLine(image.get()));
  return copy;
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
                           : nullptr) {
    // The checked copy is well formed: only memory keeps it from opening.
    if (!container_) PostLibraryMessage("icon reader", "not enough memory to open the checked copy");
  }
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

// The data of one page of the clean copy, as its directory gives it.
std::string_view PageBytes(std::string_view copy, int page) {
  const size_t at = kHeaderBytes + static_cast<size_t>(page) * kDirectoryEntryBytes;
  return copy.substr(ReadU32(copy, at + 12), ReadU32(copy, at + 8));
}

// An icon directory of one entry that holds `png`, as a favicon would be if it were an
// icon. The entry's size bytes stay 0: the checks read the size from the PNG itself.
std::string IconAroundPng(std::string_view png) {
  std::string icon(kHeaderBytes + kDirectoryEntryBytes, '\0');
  PutU16(icon, 2, kIconType);
  PutU16(icon, 4, 1);
  PutU16(icon, kHeaderBytes + 4, 1);
  PutU16(icon, kHeaderBytes + 6, 32);
  PutU32(icon, kHeaderBytes + 8, static_cast<uint32_t>(png.size()));
  PutU32(icon, kHeaderBytes + 12, static_cast<uint32_t>(icon.size()));
  return icon.append(png);
}

}  // namespace

struct IconFile::State {
  bool fromPng = false;
  int directoryCount = 0;
  std::vector<IconFile::ImageFacts> claims;  // by directory index, as the directory says
  std::vector<EntryCheck> checks;  // by distinct span, in order of first use
  std::vector<int> checkOf;        // by directory index: its entry in `checks`
  std::vector<int> pageOf;         // by entry of `checks`: page in the clean copy, -1 for none
  std::string cleanCopy;
  std::unique_ptr<MemoryContainer> plain;
  std::unique_ptr<MemoryContainer> maskAlpha;  // only when some entry needs it
};

IconFile::IconFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
IconFile::IconFile(IconFile&&) noexcept = default;
IconFile& IconFile::operator=(IconFile&&) noexcept = default;
IconFile::~IconFile() = default;

Checked<IconFile> IconFile::Open(const std::string& path) {
  const Checked<std::string> bytes = ReadInputFile(path);
  if (!bytes) return bytes.refusal();
  return FromBytes(*bytes);
}

Checked<IconFile> IconFile::FromBytes(std::string_view file) {
  const auto fail = [](std::string problem) { return Refusal{std::move(problem)}; };
  if (file.starts_with(kPngSignature) && file.size() <= kMaxFileBytes) {
    Checked<IconFile> icon = FromBytes(IconAroundPng(file));
    if (icon) icon->state_->fromPng = true;
    return icon;
  }
  // Cursors (type 2) are icons whose directory holds a hot spot where an icon's holds
  // planes and depth; neither is read, so a cursor reads like an icon whatever its name.
  const uint16_t type = file.size() >= kHeaderBytes ? ReadU16(file, 2) : 0;
  if (file.size() < kHeaderBytes || ReadU16(file, 0) != 0 ||
      (type != kIconType && type != kCursorType))
    return fail("not an icon file: its first bytes are not an icon header");
  const size_t count = ReadU16(file, 4);
  const size_t directoryEnd = kHeaderBytes + count * kDirectoryEntryBytes;
  if (count < 1 || count > IconFile::kMaxEntries)
    return fail("the icon directory lists " + std::to_string(count) + " images (1 to " +
                std::to_string(IconFile::kMaxEntries) + " are read)");
  if (directoryEnd > file.size())
    return fail("the icon directory of " + std::to_string(count) +
                " entries runs past the end of the file");

  auto state = std::make_unique<State>();
  state->directoryCount = static_cast<int>(count);
  // The clean copy: header, a directory with room for every entry, then the data of
  // each entry that passes, appended as soon as it is checked so that no more than one
  // entry is held twice. The header counts only the entries kept; the directory's
  // unused room is never read.
  std::string& copy = state->cleanCopy;
  copy.assign(kHeaderBytes + count * kDirectoryEntryBytes, '\0');
  PutU16(copy, 2, kIconType);
  std::map<EntrySpan, int> checked;
  int kept = 0;
  bool needMaskAlpha = false;
  for (size_t i = 0; i < count; ++i) {
    const size_t claimAt = kHeaderBytes + i * kDirectoryEntryBytes;
    const auto side = [](uint8_t stored) { return stored == 0 ? 256u : uint32_t{stored}; };
    state->claims.push_back({.width = side(static_cast<uint8_t>(file[claimAt])),
                             .height = side(static_cast<uint8_t>(file[claimAt + 1])),
                             .depth = ReadU16(file, claimAt + 6),
                             .bytes = ReadU32(file, claimAt + 8)});
    const EntrySpan span = SpanOf(file, i);
    const auto [found, added] = checked.try_emplace(span, static_cast<int>(state->checks.size()));
    state->checkOf.push_back(found->second);
    if (!added) continue;
    state->checks.push_back(CheckEntry(file, directoryEnd, span));
    std::optional<CheckedEntry>& entry = state->checks.back().entry;
    // Entries whose spans overlap without being equal could each bring most of the
    // file; the copy never grows past twice the file and what checking adds to each
    // entry (a full colour table and a padded mask).
    if (entry && copy.size() + entry->data.size() > 2 * file.size() + count * kMostAddedBytes)
      state->checks.back() = Failed("the icon's images together take more than twice its size");
    state->pageOf.push_back(entry ? kept : -1);
    if (!entry) continue;
    needMaskAlpha |= entry->bitsPerPixel < 32 && entry->maskMarksTransparency;
    const size_t at = kHeaderBytes + static_cast<size_t>(kept) * kDirectoryEntryBytes;
    copy[at] = static_cast<char>(entry->width >= 256 ? 0 : entry->width);
    copy[at + 1] = static_cast<char>(entry->height >= 256 ? 0 : entry->height);
    PutU16(copy, at + 4, 1);
    PutU16(copy, at + 6, entry->bitsPerPixel);
    PutU32(copy, at + 8, static_cast<uint32_t>(entry->data.size()));
    PutU32(copy, at + 12, static_cast<uint32_t>(copy.size()));
    copy += entry->data;
    std::string().swap(entry->data);  // the copy holds it now
    ++kept;
  }
  PutU16(copy, 4, static_cast<uint32_t>(kept));

  if (kept > 0) {
    state->plain = std::make_unique<MemoryContainer>(copy, 0);
    if (needMaskAlpha) state->maskAlpha = std::make_unique<MemoryContainer>(copy, ICO_MAKEALPHA);
  }
  return Checked<IconFile>(IconFile(std::move(state)));
}

int IconFile::ImageCount() const { return state_->directoryCount; }

bool IconFile::ReadFromPng() const { return state_->fromPng; }

IconFile::ImageFacts IconFile::Facts(int index) const {
  if (index < 0 || index >= state_->directoryCount) return {};
  ImageFacts facts = state_->claims[static_cast<size_t>(index)];
  if (!Problem(index).empty()) return facts;
  const CheckedEntry& entry = *state_->checks[state_->checkOf[index]].entry;
  facts.width = entry.width;
  facts.height = entry.height;
  facts.depth = entry.storedBitsPerPixel;
  facts.png = entry.png;
  facts.checked = true;
  return facts;
}

int64_t IconFile::PixelCount(int index) const {
  const auto [width, height] = Size(index);
  return int64_t{width} * height;
}

std::pair<uint32_t, uint32_t> IconFile::Size(int index) const {
  if (index < 0 || index >= state_->directoryCount) return {0, 0};
  const std::optional<CheckedEntry>& entry = state_->checks[state_->checkOf[index]].entry;
  return entry ? std::pair{entry->width, entry->height} : std::pair<uint32_t, uint32_t>{0, 0};
}

int32_t IconFile::StoredDepth(int index) const {
  if (index < 0 || index >= state_->directoryCount) return 0;
  const std::optional<CheckedEntry>& entry = state_->checks[state_->checkOf[index]].entry;
  return entry ? static_cast<int32_t>(entry->storedBitsPerPixel) : 0;
}

std::string IconFile::Problem(int index) const {
  if (index < 0 || index >= state_->directoryCount) return "no such image";
  const int checkIndex = state_->checkOf[index];
  const EntryCheck& check = state_->checks[checkIndex];
  return check.entry && state_->pageOf[checkIndex] >= 0 ? std::string() : check.problem;
}

Checked<ImageHandle> IconFile::DecodeImage(int index) const {
  const auto fail = [](std::string problem) { return Refusal{std::move(problem)}; };
  if (std::string problem = Problem(index); !problem.empty()) return fail(std::move(problem));
  const int checkIndex = state_->checkOf[index];
  const CheckedEntry& entry = *state_->checks[checkIndex].entry;
  const int page = state_->pageOf[checkIndex];
  if (!entry.repair.empty())
    PostLibraryMessage("icon reader", "image " + std::to_string(index + 1) + ": " + entry.repair);

  ImageHandle image;
  if (entry.png) {
    image = DecodeCommonPng(PageBytes(state_->cleanCopy, page));
    if (!image) image = AsStandardBitmap(state_->plain->ClonePage(page));
  } else if (entry.bitsPerPixel < 32 && entry.maskMarksTransparency) {
    image = state_->maskAlpha->ClonePage(page);
  } else {
    image = state_->plain->ClonePage(page);
    if (image && entry.bitsPerPixel == 32 && image.bpp() == 32 && image.width() == entry.width &&
        image.height() == entry.height && AlphaIsZeroEverywhere(image.get()))
      ApplyMaskAsAlpha(image.get(), entry.maskRows, entry.width, entry.height);
  }
  if (!image)
    return fail(std::string(entry.png ? "PNG" : "bitmap") + " image that does not decode");
  image = WithLayout555(std::move(image));
  if (!image) return fail("not enough memory");
  return Checked<ImageHandle>(std::move(image));
}

}  // namespace tolvane
