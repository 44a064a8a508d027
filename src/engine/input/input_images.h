// The images of one input file, whatever holds them: an icon or cursor, the icon and
// cursor groups of a Windows program or library, or the frames of an animated cursor.
// The file's first bytes choose the reader, never its name.
//
// A program's groups and an animated cursor's frames are handed to IconFile one at a
// time, each contributing all its images in the file's order, so that choosing,
// counting, naming and decoding work on them as on the images of one icon. Their
// facts are gathered once when the file opens; an image's pixels are decoded from its
// group or frame, read again when it is not the last one read, so that a file holding
// thousands of groups holds one of them at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/checked.h"
#include "engine/core/image_handle.h"
#include "engine/input/byte_source.h"
#include "engine/input/icon_file.h"
#include "engine/input/identify_file.h"

namespace tolvane {

class InputImages {
 public:
  // A program or animated cursor whose groups or frames hold more images than this is
  // refused, as an icon of more entries is.
  static constexpr size_t kMaxImages = 65535;

  // Reads the file at `path` with the reader its first bytes call for; the reason when
  // it cannot be read or that reader refuses it.
  static Checked<InputImages> Open(const std::string& path);
  // The same for bytes from any source (tests, fuzzing).
  static Checked<InputImages> FromSource(std::shared_ptr<const ByteSource> source);

  InputImages(InputImages&&) noexcept;
  InputImages& operator=(InputImages&&) noexcept;
  ~InputImages();

  InputContainer container() const;

  // An icon: its directory entries. A program or an animated cursor: the images of
  // every group or frame; a group or frame that does not read counts as one image,
  // malformed with its reason.
  int ImageCount() const;

  // How the file was read when not as an icon or cursor: "one-image icon" for PNG data
  // under an icon's name, "program, 6 images in 2 groups", "animated cursor, 3 images
  // in 3 frames"; empty for an icon or cursor.
  std::string ReadAs() const;

  // Where an image lies in a program or animated cursor: "icon group MAINICON",
  // "cursor group 3", "frame 2, delay 167 ms"; empty for an icon's image.
  std::string Origin(int index) const;

  // As IconFile gives them for the image's icon (see icon_file.h).
  IconFile::ImageFacts Facts(int index) const;
  int64_t PixelCount(int index) const;
  std::pair<uint32_t, uint32_t> Size(int index) const;
  int32_t StoredDepth(int index) const;
  std::string Problem(int index) const;
  // Decodes one image. Not for two threads at once: a program's or animated cursor's
  // last group or frame read is kept for the next image.
  Checked<ImageHandle> DecodeImage(int index) const;

 private:
  struct Embedded;
  explicit InputImages(IconFile icon);
  explicit InputImages(std::unique_ptr<Embedded> embedded);

  std::unique_ptr<IconFile> icon_;       // an icon or cursor
  std::unique_ptr<Embedded> embedded_;  // a program or an animated cursor
};

}  // namespace tolvane
