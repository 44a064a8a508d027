#include "support/ani_writer.h"

#include <algorithm>

#include "platform/byte_order.h"

namespace tolvane::testing {

std::string RiffChunk(std::string_view id, std::string_view data) {
  std::string chunk(id);
  AppendU32(chunk, static_cast<uint32_t>(data.size()));
  chunk += data;
  if (data.size() % 2) chunk.push_back('\0');
  return chunk;
}

namespace {

std::string Steps(const std::vector<uint32_t>& values) {
  std::string data;
  for (uint32_t value : values) AppendU32(data, value);
  return data;
}

}  // namespace

std::string AniBytes(const AniSpec& spec) {
  const auto frames = static_cast<uint32_t>(spec.frames.size());
  std::string header;
  AppendU32(header, spec.headerBytes);
  AppendU32(header, spec.frameCount.value_or(frames));
  AppendU32(header, spec.stepCount.value_or(
                        spec.sequence.empty() ? frames : static_cast<uint32_t>(spec.sequence.size())));
  AppendU32(header, spec.frameWidth);
  AppendU32(header, spec.frameHeight);
  AppendU32(header, 0);  // bits per pixel
  AppendU32(header, 0);  // planes
  AppendU32(header, spec.defaultDelay);
  AppendU32(header, spec.flags.value_or(kAniIconFlag | (spec.sequence.empty() ? 0 : kAniSequenceFlag)));
  header.resize(std::min<size_t>(header.size(), spec.headerBytes), '\0');

  std::string body = "ACON";
  body += RiffChunk("LIST", "INFO" + RiffChunk("INAM", std::string("Test cursor\0", 12)));
  body += RiffChunk("anih", header);
  if (!spec.rates.empty()) body += RiffChunk("rate", Steps(spec.rates));
  if (!spec.sequence.empty()) body += RiffChunk("seq ", Steps(spec.sequence));
  std::string frameList = "fram";
  for (const std::string& frame : spec.frames) frameList += RiffChunk("icon", frame);
  body += RiffChunk("LIST", frameList);
  std::string file = RiffChunk("RIFF", body);
  if (spec.truncateTo) file.resize(std::min(file.size(), *spec.truncateTo));
  return file;
}

}  // namespace tolvane::testing
