// libFuzzer target for animated cursors: walk the chunks, take every frame (wrapping
// raw ones), and read each as an input icon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "decode_icon_file.h"
#include "engine/input/animated_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvane;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The reader on its own, then as an input: each group or frame read, described and
  // read again for its images.
  fuzzing::DecodeEveryEmbeddedIcon(ReadAnimatedCursor(std::make_shared<BytesInMemory>(bytes)));
  fuzzing::DecodeEveryInputImage(std::move(bytes));
  return 0;
}
