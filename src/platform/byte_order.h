// Reading and writing the little-endian fields of binary file formats (icon
// directories, bitmap headers) and the big-endian ones of PNG chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

inline uint16_t ReadU16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               static_cast<uint8_t>(bytes[at + 1]) << 8);
}

inline uint32_t ReadU32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(ReadU16(bytes, at)) |
         static_cast<uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

inline uint32_t ReadU32BigEndian(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

inline void AppendU16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void AppendU32(std::string& out, uint32_t value) {
  AppendU16(out, value & 0xFFFF);
  AppendU16(out, value >> 16);
}

// Overwrites four bytes at `at` of any byte container.
template <typename Bytes>
void PutU32(Bytes& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i)
    out[at + i] = static_cast<typename Bytes::value_type>((value >> (8 * i)) & 0xFF);
}

}  // namespace tolvane
