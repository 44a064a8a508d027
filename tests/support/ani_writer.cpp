/*
 * Builds .ani bytes for tests from an AniContents. RiffChunk wraps data in an identifier and a
 * size and pads odd data to an even length. AniBytes packs the header fields, letting the unset
 * optional fields fall back to values derived from the frames and the sequence. It then nests the
 * INFO list, the header, the rate, sequence and frame chunks inside one RIFF chunk, and can cut
 * the result short.
 */
#include "support/ani_writer.h"

#include <algorithm>

#include "platform/byte_order.h"

namespace tolvane::testing {

std::string RiffChunk(std::string_view id, std::string_view data) {
  std::string chunk(id);
  AppendU32(chunk, static_cast<uint32_t>(data.size()));
  chunk += data;
  // The size field keeps the unpadded length; only the stored bytes gain the pad.
  if (data.size() % 2) chunk.push_back('\0');
  return chunk;
}

namespace {

// Packs each value in turn with AppendU32, as the data of a rate or seq chunk.
std::string Steps(const std::vector<uint32_t>& values) {
  std::string data;
  for (uint32_t value : values) AppendU32(data, value);
  return data;
}

}  // namespace

std::string AniBytes(const AniContents& contents) {
  const auto frames = static_cast<uint32_t>(contents.frames.size());
  std::string header;
  AppendU32(header, contents.headerBytes);
  // For example, three frames and a five-step sequence give a frame count of 3 and a step count of
  // 5 unless these are set.
  AppendU32(header, contents.frameCount.value_or(frames));
  AppendU32(header,
            contents.stepCount.value_or(contents.sequence.empty()
                                            ? frames
                                            : static_cast<uint32_t>(contents.sequence.size())));
  AppendU32(header, contents.frameWidth);
  AppendU32(header, contents.frameHeight);
  AppendU32(header, 0);  // bits per pixel
  AppendU32(header, 0);  // planes
  AppendU32(header, contents.defaultDelay);
  AppendU32(header, contents.flags.value_or(kAniIconFlag |
                                            (contents.sequence.empty() ? 0 : kAniSequenceFlag)));
  // This only shortens the header: a headerBytes of 20 keeps the first five fields. A value above
  // 36 is only written into the first field, and 36 bytes stay.
  header.resize(std::min<size_t>(header.size(), contents.headerBytes), '\0');

  std::string body = "ACON";
  body += RiffChunk("LIST", "INFO" + RiffChunk("INAM", std::string("Test cursor\0", 12)));
  body += RiffChunk("anih", header);
  if (!contents.rates.empty()) body += RiffChunk("rate", Steps(contents.rates));
  if (!contents.sequence.empty()) body += RiffChunk("seq ", Steps(contents.sequence));
  std::string frameList = "fram";
  for (const std::string& frame : contents.frames) frameList += RiffChunk("icon", frame);
  body += RiffChunk("LIST", frameList);
  std::string file = RiffChunk("RIFF", body);
  // A truncateTo beyond the file's size leaves the file whole.
  if (contents.truncateTo) file.resize(std::min(file.size(), *contents.truncateTo));
  return file;
}

}  // namespace tolvane::testing
