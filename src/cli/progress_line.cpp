#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "program/stderr_lines.h"

namespace tolvane {
namespace {

constexpr size_t kDefaultColumns = 80;

// Set by SIGWINCH: the terminal's width is to be read again.
std::atomic<bool> terminalResized{false};

void NoteResize(int) { terminalResized.store(true); }

size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

// The end of `path`, which names the file, in at most `room` bytes.
std::string PathTail(const std::string& path, size_t room) {
  if (path.size() <= room) return path;
  if (room <= 3) return {};
  size_t start = path.size() - (room - 3);
  // Never start inside a UTF-8 character.
  while (start < path.size() && (static_cast<unsigned char>(path[start]) & 0xC0) == 0x80) ++start;
  return "..." + path.substr(start);
}

}  // namespace

bool CanRedrawLines(std::FILE* stream) {
  const char* term = std::getenv("TERM");
  return isatty(fileno(stream)) != 0 && term != nullptr && std::string_view(term) != "" &&
         std::string_view(term) != "dumb";
}

std::string ProgressTime(int64_t seconds) {
  char buffer[32];
  if (seconds >= 3600)
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
  else
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  return buffer;
}

ProgressLine::ProgressLine(std::FILE* err, bool enabled, int32_t total)
    : err_(err), enabled_(enabled), total_(total) {
  if (!enabled_) return;
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &previousResizeAction_);
  columns_ = TerminalColumns(err_);
}

ProgressLine::~ProgressLine() {
  if (enabled_) sigaction(SIGWINCH, &previousResizeAction_, nullptr);
}

void ProgressLine::Show(const Progress& progress) {
  if (!enabled_) return;
  const int32_t done = progress.index;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_)
          .count();
  std::string text = std::to_string(done) + "/" + std::to_string(total_) + " files (" +
                     std::to_string(total_ > 0 ? int64_t{done} * 100 / total_ : 100) + "%), " +
                     ProgressTime(elapsed) + " elapsed";
  if (done > 0 && done < total_)
    text += ", " + ProgressTime(elapsed * (total_ - done) / done) + " left";
  if (terminalResized.exchange(false)) columns_ = TerminalColumns(err_);
  const size_t columns = columns_;
  // The last column stays free: writing into it wraps some terminals to the next line.
  if (!progress.file.empty() && text.size() + 3 < columns - 1)
    text += "  " + PathTail(EscapeForTerminal(progress.file, kLongestName),
                            columns - 1 - text.size() - 2);
  const std::lock_guard<std::mutex> guard(mutex_);
  Erase();
  text_ = text.substr(0, columns - 1);
  Draw();
}

void ProgressLine::Clear() {
  const std::lock_guard<std::mutex> guard(mutex_);
  Erase();
  text_.clear();
}

void ProgressLine::Erase() {
  if (!enabled_ || text_.empty()) return;
  std::fputs("\r\x1b[K", err_);
}

void ProgressLine::Draw() {
  if (!enabled_ || text_.empty()) return;
  std::fputs(text_.c_str(), err_);
  std::fflush(err_);
}

}  // namespace tolvane
