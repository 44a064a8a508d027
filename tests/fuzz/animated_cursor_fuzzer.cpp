// libFuzzer target for animated cursors: walk the chunks, take every frame (wrapping
// raw ones), and read each as an input icon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "decode_icon_file.h"
#include "engine/animated_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvane;
  auto source = std::make_shared<BytesInMemory>(std::string(reinterpret_cast<const char*>(data), size));
  const Checked<AnimatedCursor> cursor = AnimatedCursor::Read(std::move(source));
  if (!cursor) return 0;
  for (size_t i = 0; i < cursor->Count(); ++i) {
    cursor->Describe(i);
    if (const Checked<EmbeddedIcon> frame = cursor->Load(i)) fuzzing::DecodeEveryImage(frame->iconFile);
  }
  return 0;
}
