// The images of one input file, whatever holds them: an icon or cursor, the icon and
// cursor groups of a Windows program or library, or the frames of an animated cursor.
// The file's first bytes choose the reader, never its name.
//
// A program's groups and an animated cursor's frames are handed to IconFile one at a
// time, each contributing all its images in the file's order, so that choosing,
// counting, naming and decoding work on them as on the images of one icon. When the
// file opens, its directories are measured first (no image read), and what they list
// and would take counts against the file's limits, groups that fail included; then
// each group or frame is read and checked in turn for the facts of its images, and let
// go. An image's pixels are decoded from its group or frame, read again when it is not
// the last one read, so that a file holding thousands of groups holds one of them at
// a time. A stop request is looked at between groups and frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/checked.h"
#include "engine/core/image_handle.h"
#include "engine/core/run_control.h"
#include "engine/input/byte_source.h"
#include "engine/input/icon_file.h"
#include "engine/input/identify_file.h"

namespace tolvane {

// What may stop the reading of a file, and what grants the memory it holds.
struct ReadingControl {
  // Stops the reading, with kStopped, between groups and frames and within a program's
  // resource tree.
  const RunControl* control = nullptr;
  // Asked once a program's or animated cursor's directories are measured, before any of
  // its groups or frames is read, with the most bytes one of them takes rebuilt; false
  // gives the reading up (with kStopped).
  std::function<bool(uint64_t partBytes)> holdPart{};
};

class InputImages {
 public:
  // A program or animated cursor whose groups or frames hold more images than this is
  // refused, as an icon of more entries is; so is a program whose groups list more,
  // counting those that fail.
  static constexpr size_t kMaxImages = 65535;

  // Reads the file at `path` with the reader its first bytes call for; the reason when
  // it cannot be read, that reader refuses it, or `reading` gives it up.
  static Checked<InputImages> Open(const std::string& path, const ReadingControl& reading = {});
  // The same for bytes from any source (tests, fuzzing).
  static Checked<InputImages> FromSource(std::shared_ptr<const ByteSource> source,
                                         const ReadingControl& reading = {});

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
