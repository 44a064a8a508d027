/*
 * Writes rows to a list file on a worker thread. OutputFile wraps a descriptor with looping writes
 * and a checked close. ExportWorker gathers rows in a buffer that goes out in blocks, and rows
 * reach the done count only once their block has been written.
 */
#include "ui/export_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace tolvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kFlushBytes = 65536;

// An open file descriptor, closed when it goes.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path)
      : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {}
  ~OutputFile() {
    if (fd_ >= 0) close(fd_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  // Loops because write may take only part of the bytes; an interrupted call is retried, and a
  // return of 0 counts as failure so the loop cannot spin.
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
  }

  // Closes now, so that a failure to close (a full disk on some file systems) counts.
  bool Close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor never closes the same descriptor twice.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

void ExportWorker(ConversionRun& run, const std::vector<std::string>& rows) {
  int32_t written = 0;
  OutputFile file(run.currentInputPath);
  if (file.IsOpen()) {
    std::string buffer(kByteOrderMark);
    int32_t buffered = 0;
    bool failed = false;
    for (size_t i = 0; i < rows.size() && !failed; ++i) {
      // A stop while paused ends the loop, but the rows buffered so far are still written below.
      if (!run.control.WaitWhilePaused()) break;
      run.control.Update([i](Progress& progress) { progress.index = static_cast<int32_t>(i + 1); });
      buffer += rows[i];
      buffer += kLineEnd;
      ++buffered;
      if (buffer.size() >= kFlushBytes) {
        failed = !file.Write(buffer);
        if (!failed) written += buffered;
        buffer.clear();
        buffered = 0;
      }
    }
    // Writes the last partial block, which is only the byte-order mark for an empty list. Its rows
    // count only if both the write and the close succeed; after an earlier failure neither runs
    // and the destructor closes the file.
    if (!failed && file.Write(buffer) && file.Close()) written += buffered;
  }
  run.control.Update([written](Progress& progress) { progress.doneCount += written; });
  run.control.Finish();
}

std::thread StartExport(ConversionRun& run, std::vector<std::string> rows) {
  run.control.Begin();
  return std::thread([&run, rows = std::move(rows)] { ExportWorker(run, rows); });
}

}  // namespace tolvane
