/*
 * Formats the console's standard-error lines and makes outside text fit to show. Every line goes
 * out through WriteLine with the common prefix. Names and reasons pass through ShownName, which
 * reads the terminal flags that NoteTerminalStreams sets and then either escapes the text or only
 * cuts it. Escaping walks the text one UTF-8 sequence at a time, keeps valid printable sequences
 * and writes every other byte as a hex escape.
 */
#include "program/stderr_lines.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace tolvane {
namespace {

constexpr std::string_view kPrefix = "tolvane: ";

// Whether each stream is a terminal; both are until NoteTerminalStreams looks.
std::atomic<bool> outIsTerminal{true};
std::atomic<bool> errIsTerminal{true};

// Builds the whole line first and writes it with one call, then flushes, so that the line appears
// at once and in one piece.
void WriteLine(std::FILE* err, std::string_view text) {
  std::string line(kPrefix);
  line.append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), err);
  std::fflush(err);
}

// The length of the valid UTF-8 sequence at the start of `text`; 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text) {
  // Reads text[0] without a check, so callers pass only non-empty text.
  const auto lead = static_cast<uint8_t>(text[0]);
  size_t length = 0;
  uint32_t codePoint = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) { length = 2; codePoint = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; codePoint = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; codePoint = lead & 0x07; }
  else return 0;
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Indexed by sequence length, each entry is the smallest code point that needs that many bytes.
  // A two-byte form of a value below 0x80 therefore counts as invalid.
  constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = codePoint < kSmallest[length];
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (overlong || surrogate || codePoint > 0x10FFFF) return 0;
  // C1 control characters are as unwelcome on a terminal as C0 ones.
  if (codePoint >= 0x80 && codePoint < 0xA0) return 0;
  return length;
}

void AppendHexByte(std::string& out, uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0x0F]);
}

}  // namespace

void PrintWarning(std::FILE* err, std::string_view text) {
  WriteLine(err, std::string("warning: ").append(text));
}

void PrintError(std::FILE* err, std::string_view text) { WriteLine(err, text); }

void PrintFileFailure(std::FILE* err, std::string_view path, std::string_view reason) {
  WriteLine(err, ShownName(Stream::Err, path, kLongestName)
                     .append(": ")
                     .append(ShownName(Stream::Err, reason, kLongestName)));
}

void NoteTerminalStreams() {
  outIsTerminal.store(isatty(STDOUT_FILENO) != 0);
  errIsTerminal.store(isatty(STDERR_FILENO) != 0);
}

std::string ShownName(Stream stream, std::string_view text, size_t limit) {
  const bool terminal = (stream == Stream::Out ? outIsTerminal : errIsTerminal).load();
  if (terminal) return EscapeForTerminal(text, limit);
  // On a pipe or a file, a text of exactly `limit` bytes is kept whole; one byte more gives
  // `limit` bytes followed by "...".
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "...";
}

std::string EscapeForTerminal(std::string_view text, size_t limit) {
  const bool cut = text.size() > limit;
  if (cut) text = text.substr(0, limit);
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<uint8_t>(text[0]);
    const size_t length = Utf8SequenceLength(text);
    if (byte == '\t') out += "\\t";
    else if (byte == '\n') out += "\\n";
    else if (byte == '\r') out += "\\r";
    else if (byte == '\\') out += "\\\\";
    else if (length == 0 || byte < 0x20 || byte == 0x7F) AppendHexByte(out, byte);
    else out.append(text.substr(0, length));
    // An invalid byte advances by one, so the next byte is tried as the start of a sequence. A cut
    // through a multi-byte character thus shows its leftover bytes as escapes.
    text.remove_prefix(length == 0 ? 1 : length);
  }
  if (cut) out += "...";
  return out;
}

}  // namespace tolvane
