// libFuzzer target for programs and libraries: walk the headers and the resource
// tree, rebuild every icon and cursor group, and read each as an input icon; then read
// the file as an input is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "decode_icon_file.h"
#include "engine/input/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvane;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The reader on its own, then as an input: each group or frame read, described and
  // read again for its images.
  fuzzing::DecodeEveryEmbeddedIcon(ReadProgramIcons(std::make_shared<BytesInMemory>(bytes)));
  fuzzing::DecodeEveryInputImage(std::move(bytes));
  return 0;
}
