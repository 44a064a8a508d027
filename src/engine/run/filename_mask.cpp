/*
 * Checks, part by part, that a mask or an expanded name stays a relative file path inside the
 * output folder, and phrases the reason when it does not.
 */
#include "engine/run/filename_mask.h"

#include <algorithm>

namespace tolvane {

std::string RelativeNameProblem(std::string_view name) {
  if (name.starts_with('/')) return "is an absolute path";
  size_t start = 0;
  while (true) {
    // A missing "/" makes end the name's size, so the last part is checked by the same code.
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "would leave the output folder";
    // Empty parts are refused, so "a//b" and a trailing "a/" fail here, as does ".".
    if (part.empty() || part == ".") return "does not name a file";
    if (end == name.size()) return {};
    start = end + 1;
  }
}

std::string MaskProblem(std::string_view mask) {
  if (mask.empty()) return {};
  // With kMaxMaskBytes at 4096, masks of 4096 bytes or more are refused, so at most 4095 bytes are
  // allowed.
  if (mask.size() >= kMaxMaskBytes)
    return "is longer than " + std::to_string(kMaxMaskBytes - 1) + " bytes";
  return RelativeNameProblem(mask);
}

bool IsUsableMask(std::string_view mask) { return MaskProblem(mask).empty(); }

}  // namespace tolvane
