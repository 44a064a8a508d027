// libFuzzer target for the path every input icon takes: read, check, decode.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (std::optional<tolvane::IconFile> icon = tolvane::IconFile::FromBytes(bytes)) {
    for (int i = 0; i < icon->ImageCount(); ++i) {
      // Touch the decoded rows so that a short buffer would show.
      const tolvane::ImageHandle image = icon->DecodeImage(i);
      uint64_t sum = 0;
      for (unsigned row = 0; row < image.height(); ++row) {
        const BYTE* bits = FreeImage_GetScanLine(image.get(), static_cast<int>(row));
        for (unsigned byte = 0; byte < FreeImage_GetLine(image.get()); ++byte) sum += bits[byte];
      }
      if (sum == 1) return 0;
    }
  }
  return 0;
}
