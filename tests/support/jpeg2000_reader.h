// Reads JPEG 2000 codestreams and files back through OpenJPEG's decoder, for tests of
// what was written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvane::testing {

struct Jpeg2000Image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned> precision;           // bits of each component
  std::vector<bool> alpha;                   // whether each component is marked as alpha
  std::vector<std::vector<int32_t>> samples;  // per component, rows top-down

  int32_t Sample(unsigned component, unsigned x, unsigned y) const {
    return samples[component][static_cast<size_t>(y) * width + x];
  }
};

// Decodes a codestream (`jp2` false) or a JP2 file; nullopt when OpenJPEG cannot.
std::optional<Jpeg2000Image> DecodeJpeg2000(std::span<const uint8_t> file, bool jp2);

}  // namespace tolvane::testing
