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

// The descriptor a progress line is drawn on; -1 while none is.
std::atomic<int> drawnOn{-1};

// Columns kept free at the end of the line: the last one, which wraps some terminals,
// and two for the "^C" that the terminal echoes after Ctrl+C.
constexpr size_t kFreeColumns = 3;

// The fewest characters of the current file's name worth showing.
constexpr size_t kShortestFileTail = 16;

// The time a run must have gone on before its remaining time is estimated.
constexpr std::chrono::seconds kFirstEstimate{1};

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

std::string ProgressText(int32_t done, int32_t total, std::chrono::milliseconds elapsed,
                         std::string_view file, size_t columns) {
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  const std::string count = std::to_string(done) + "/" + std::to_string(total);
  const std::string percent =
      " (" + std::to_string(total > 0 ? int64_t{done} * 100 / total : 100) + "%)";
  std::string left;
  if (done > 0 && done < total && elapsed >= kFirstEstimate)
    left = ", " + ProgressTime((elapsed.count() * (total - done) / done + 999) / 1000) + " left";
  const size_t room = columns > kFreeColumns ? columns - kFreeColumns : 1;
  // The widest form that fits, each leaving out more than the one before.
  const std::string forms[] = {
      count + " files" + percent + ", " + ProgressTime(seconds) + " elapsed" + left,
      count + " files" + percent + left,
      count + percent + left,
      count,
  };
  std::string text = forms[std::size(forms) - 1].substr(0, room);
  for (const std::string& form : forms) {
    if (form.size() > room) continue;
    text = form;
    break;
  }
  // The file's name only where enough of its end shows to tell it.
  if (!file.empty() && text == forms[0] && text.size() + 2 + kShortestFileTail <= room)
    text += "  " + PathTail(EscapeForTerminal(file, kLongestName), room - text.size() - 2);
  return text;
}

void ProgressLine::Show(const Progress& progress) {
  if (!enabled_) return;
  if (terminalResized.exchange(false)) columns_ = TerminalColumns(err_);
  const std::string text = ProgressText(
      progress.index, total_,
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_),
      progress.file, columns_);
  const std::lock_guard<std::mutex> guard(mutex_);
  Erase();
  text_ = text;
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
  drawnOn.store(-1);
}

void ProgressLine::Draw() {
  if (!enabled_ || text_.empty()) return;
  std::fputs(text_.c_str(), err_);
  std::fflush(err_);
  drawnOn.store(fileno(err_));
}

void EraseProgressLineAtExit() {
  const int fd = drawnOn.exchange(-1);
  if (fd < 0) return;
  constexpr std::string_view kErase = "\r\x1b[K";
  [[maybe_unused]] const ssize_t written = write(fd, kErase.data(), kErase.size());
}

}  // namespace tolvane
