// An icon file, read once into memory and checked before any of it is decoded. A
// cursor is an icon with a hot spot in its directory; it reads the same, hot spot
// ignored.
//
// Icon files come from anywhere and FreeImage's icon reader trusts their headers, so
// nothing reaches it unchecked: the file is read whole (up to a size limit), its
// directory and every entry are checked, and a clean copy of the container is built
// from the entries that passed (standard 40-byte bitmap headers, the colour table the
// header names, masks padded where the file ends early). FreeImage decodes that copy.
// Entries that point at the same bytes share them: the copy and the checks hold them
// once, however many entries name them. A file that holds a PNG image where an icon
// was expected (a favicon saved under an icon's name) reads as an icon of that one
// image, as browsers read it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/checked.h"
#include "engine/core/image_handle.h"

namespace tolvane {

class IconFile {
 public:
  // Files larger than this are not read: real icons are far smaller.
  static constexpr size_t kMaxFileBytes = 64u << 20;
  // Directories of more entries are not read.
  static constexpr size_t kMaxEntries = 256;
  // Images larger than this a side are not read.
  static constexpr uint32_t kMaxSide = 1024;

  // Reads and checks a file; the reason when it cannot be read or its header or
  // directory is not that of an icon or a cursor.
  static Checked<IconFile> Open(const std::string& path);
  static Checked<IconFile> FromBytes(std::string_view bytes);

  IconFile(IconFile&&) noexcept;
  IconFile& operator=(IconFile&&) noexcept;
  ~IconFile();

  // Number of directory entries, well-formed or not.
  int ImageCount() const;

  // True when the file is a PNG image read as an icon of one image.
  bool ReadFromPng() const;

  // What is known of an entry without decoding it: its size and depth as its checks
  // read them, or as the directory claims them for an entry that failed its checks.
  struct ImageFacts {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;       // bits per pixel as stored
    bool png = false;         // a PNG image, else a bitmap
    uint32_t bytes = 0;       // the entry's size as the directory declares it
    bool checked = false;     // the entry passed its checks
  };
  ImageFacts Facts(int index) const;

  // Width × height of an entry as its checks read them; 0 for a malformed entry.
  int64_t PixelCount(int index) const;
  // Its width and height; both 0 for a malformed entry.
  std::pair<uint32_t, uint32_t> Size(int index) const;

  // Bits per pixel as an entry stores them (for a PNG entry its bit depth times its
  // samples per pixel); 0 for a malformed entry.
  int32_t StoredDepth(int index) const;

  // Why an entry fails its checks; empty when it passed them. Nothing is decoded, so
  // this tells whether an image reads as far as anything short of decoding can.
  std::string Problem(int index) const;

  // Decodes one image. An image below 32 bits whose mask marks no pixel transparent
  // comes at its own depth; one whose mask marks any pixel comes as 32 bits with the
  // mask as alpha; a 32-bit image whose alpha is 0 everywhere takes its alpha from the
  // mask. The check it failed when the entry is malformed or does not decode.
  Checked<ImageHandle> DecodeImage(int index) const;

 private:
  struct State;
  explicit IconFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tolvane
