// Writes animated cursors (.ani) for tests: a RIFF form of type ACON with an 'anih'
// header, 'rate' and 'seq ' chunks when given, an INFO list as cursor editors write
// one, and the frames as 'icon' chunks of a 'fram' list. Header fields may be given
// any value, to break them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::testing {

inline constexpr uint32_t kAniIconFlag = 1;
inline constexpr uint32_t kAniSequenceFlag = 2;

struct AniContents {
  std::vector<std::string> frames{};     // each 'icon' chunk's data
  std::optional<uint32_t> frameCount{};  // default: the number of frames
  std::optional<uint32_t> stepCount{};   // default: the sequence's length, else the frames'
  uint32_t defaultDelay = 10;
  // Default: the icon flag, and the sequence flag when there is a sequence.
  std::optional<uint32_t> flags{};
  uint32_t frameWidth = 0;
  uint32_t frameHeight = 0;
  uint32_t headerBytes = 36;         // of the 'anih' chunk; fewer cut its fields short
  std::vector<uint32_t> rates{};     // a 'rate' chunk when not empty
  std::vector<uint32_t> sequence{};  // a 'seq ' chunk when not empty
  std::optional<size_t> truncateTo{};
};

std::string AniBytes(const AniContents& contents);

// A RIFF chunk: identifier, size, data and the pad byte that keeps the next even.
std::string RiffChunk(std::string_view id, std::string_view data);

}  // namespace tolvane::testing
