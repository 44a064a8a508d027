// libFuzzer target for programs and libraries: walk the headers and the resource
// tree, rebuild every icon and cursor group, and read each as an input icon.
#include <cstddef>
#include <cstdint>
#include <string>

#include "decode_icon_file.h"
#include "engine/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolvane;
  auto source = std::make_shared<BytesInMemory>(std::string(reinterpret_cast<const char*>(data), size));
  const Checked<ProgramIcons> program = ProgramIcons::Read(std::move(source));
  if (!program) return 0;
  for (size_t i = 0; i < program->Count(); ++i) {
    program->Describe(i);
    if (const Checked<EmbeddedIcon> group = program->Load(i)) fuzzing::DecodeEveryImage(group->iconFile);
  }
  return 0;
}
