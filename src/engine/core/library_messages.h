// What the image libraries say while they work. FreeImage, libtiff, OpenJPEG and
// DevIL report problems through callbacks or error stacks, and some of them print to
// standard error by default. Here every such message is caught on the thread that
// caused it and kept by the capture that the thread holds at the time, so that it
// can become the reason of the file that failed and a line of the debug output, and
// never reaches the terminal on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Replaces the process-wide message handlers of FreeImage and libtiff with ones that
// feed the captures. Runs once; later calls do nothing. Every capture calls it.
void InstallLibraryMessageHandlers();

// Collects the library messages posted on this thread while it lives. Captures nest:
// the innermost one of the thread receives the messages, and an outer one sees only
// what the inner one passes on. Messages posted while a thread holds no capture are
// dropped.
class LibraryMessageCapture {
 public:
  LibraryMessageCapture();
  ~LibraryMessageCapture();
  LibraryMessageCapture(const LibraryMessageCapture&) = delete;
  LibraryMessageCapture& operator=(const LibraryMessageCapture&) = delete;

  // Each message as "library: text", in the order they came.
  const std::vector<std::string>& messages() const { return messages_; }

  // The messages joined with "; ", empty when there were none.
  std::string Joined() const;

  // Hands the messages collected so far to the capture this one is nested in (they are
  // dropped when there is none) and forgets them here.
  void PassOn();

  // Keeps one message; the hook the library callbacks use.
  void Add(std::string message);

 private:
  std::vector<std::string> messages_;
  LibraryMessageCapture* outer_ = nullptr;
};

// Hands a message to the innermost capture of this thread, as "library: text" with
// the text's surrounding white space removed. Empty texts are dropped.
void PostLibraryMessage(std::string_view library, std::string_view text);

// Takes every error that DevIL has stacked up and posts it. DevIL keeps one error
// stack for the whole process, so call it under the lock that serialises DevIL.
void PostDevilErrors();

// "prefix: messages" when messages were captured, else `prefix` alone: the reason of a
// failed write that names what the libraries said.
std::string ReasonWithMessages(std::string prefix, const LibraryMessageCapture& capture);

}  // namespace tolvane
