/*
 * Routes FreeImage and libtiff callbacks and DevIL's error stack into the calling thread's
 * innermost capture through PostLibraryMessage, which flattens each text to one line. The captures
 * of a thread form a stack linked through outer_: the constructor pushes one and the destructor
 * restores the one that was innermost before. Each capture keeps at most twenty messages and then
 * one marker line, and ReasonWithMessages joins what it holds into the reason of a failed write.
 */
#include "engine/core/library_messages.h"

#include <FreeImage.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <tiffio.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/core/image_libraries.h"

namespace tolvane {
namespace {

// A library that repeats itself (libtiff warns once per strip) must not fill memory or
// a reason line: beyond this many, messages are only counted.
constexpr size_t kMaxMessages = 20;
constexpr size_t kMaxMessageLength = 400;

// Thread-local, so a message is only ever seen by a capture of the thread that posted it.
thread_local LibraryMessageCapture* innermost = nullptr;

// One line: runs of white space (line breaks included) become one blank, long texts
// are cut.
std::string OneLine(std::string_view text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = !line.empty();
      continue;
    }
    if (blank) line.push_back(' ');
    blank = false;
    line.push_back(c);
    // The cut happens at 400 characters, so a cut line is 403 characters long with the "...".
    if (line.size() >= kMaxMessageLength) {
      line += "...";
      break;
    }
  }
  return line;
}

std::string Formatted(const char* format, va_list arguments) {
  char buffer[1024];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  // A formatting error gives an empty string, which PostLibraryMessage then drops; longer output
  // is cut by vsnprintf to the buffer's 1023 characters.
  return length < 0 ? std::string() : std::string(buffer);
}

void DLL_CALLCONV FreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
  // A message with no known format is labelled plain "FreeImage".
  const char* name = format == FIF_UNKNOWN ? nullptr : FreeImage_GetFormatFromFIF(format);
  PostLibraryMessage(name ? std::string("FreeImage (") + name + ")" : std::string("FreeImage"),
                     message ? message : "");
}

void TiffMessage(const char* kind, const char* module, const char* format, va_list arguments) {
  std::string text = Formatted(format, arguments);
  if (module && *module) text = std::string(module) + ": " + text;
  PostLibraryMessage(std::string("libtiff ") + kind, text);
}

void TiffWarning(const char* module, const char* format, va_list arguments) {
  TiffMessage("warning", module, format, arguments);
}

void TiffError(const char* module, const char* format, va_list arguments) {
  TiffMessage("error", module, format, arguments);
}

}  // namespace

void InstallLibraryMessageHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    FreeImage_SetOutputMessage(FreeImageMessage);
    TIFFSetWarningHandler(TiffWarning);
    TIFFSetErrorHandler(TiffError);
  });
}

// Remembers the capture that was innermost, then becomes the innermost itself.
LibraryMessageCapture::LibraryMessageCapture() : outer_(innermost) {
  InstallLibraryMessageHandlers();
  innermost = this;
}

LibraryMessageCapture::~LibraryMessageCapture() { innermost = outer_; }

std::string LibraryMessageCapture::Joined() const {
  std::string joined;
  for (const std::string& message : messages_) {
    if (!joined.empty()) joined += "; ";
    joined += message;
  }
  return joined;
}

void LibraryMessageCapture::PassOn() {
  // The outer capture's Add applies its own limit, so passing on a full list can still lose
  // messages there.
  if (outer_)
    for (std::string& message : messages_) outer_->Add(std::move(message));
  messages_.clear();
}

void LibraryMessageCapture::Add(std::string message) {
  // Once twenty are kept, the next call adds the marker (size 21) and every later call adds
  // nothing.
  if (messages_.size() < kMaxMessages) {
    messages_.push_back(std::move(message));
  } else if (messages_.size() == kMaxMessages) {
    messages_.push_back("(further messages left out)");
  }
}

void PostLibraryMessage(std::string_view library, std::string_view text) {
  if (!innermost) return;
  const std::string line = OneLine(text);
  if (line.empty()) return;
  innermost->Add(std::string(library) + ": " + line);
}

void PostDevilErrors() {
  InitialiseImageLibraries();
  // Drains the whole stack, since ilGetError pops one error per call until IL_NO_ERROR.
  for (ILenum error = ilGetError(); error != IL_NO_ERROR; error = ilGetError()) {
    const char* text = iluErrorString(error);
    // An error code without text is posted as "error" and its number.
    PostLibraryMessage("DevIL", text ? text : "error " + std::to_string(error));
  }
}

std::string ReasonWithMessages(std::string prefix, const LibraryMessageCapture& capture) {
  const std::string messages = capture.Joined();
  return messages.empty() ? prefix : prefix + ": " + messages;
}

}  // namespace tolvane
