// libFuzzer target for the path every input icon takes: read, check, decode.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode_icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tolvane::fuzzing::DecodeEveryImage(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
