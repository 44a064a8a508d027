/*
 * Builds the tab-separated lines that "--list" prints: one per image of an input, from the
 * reader's facts, origin and problem for each image, or a single line of dashes and a reason for a
 * file that does not read.
 */
#include "cli/image_listing.h"

#include "program/stderr_lines.h"

namespace tolvane {

std::vector<std::string> ImageListingLines(const std::string& path, const InputImages& icon) {
  const std::string name = ShownName(Stream::Out, path, kLongestName);
  std::vector<std::string> lines;
  for (int index = 0; index < icon.ImageCount(); ++index) {
    const IconFile::ImageFacts facts = icon.Facts(index);
    // The image number is shown from 1. An image that failed the reader's checks gets "-" as its
    // kind, whatever its png flag says.
    std::string line = name + "\t" + std::to_string(index + 1) + "\t" +
                       std::to_string(facts.width) + "\t" + std::to_string(facts.height) + "\t" +
                       std::to_string(facts.depth) + "\t" +
                       (!facts.checked ? "-" : facts.png ? "png" : "bitmap") + "\t" +
                       std::to_string(facts.bytes);
    if (const std::string origin = icon.Origin(index); !origin.empty())
      line += "\t" + ShownName(Stream::Out, origin, kLongestName);
    if (!facts.checked) line += "\t" + ShownName(Stream::Out, icon.Problem(index), kLongestName);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string ImageListingFailure(const std::string& path, const std::string& reason) {
  // Six dashes fill the number, width, height, depth, kind and size columns, so the reason lands
  // in the column after the size, just as an image's origin or problem does.
  return ShownName(Stream::Out, path, kLongestName) + "\t-\t-\t-\t-\t-\t-\t" +
         ShownName(Stream::Out, reason, kLongestName);
}

}  // namespace tolvane
