#include "engine/conversion_worker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/commit_file.h"
#include "engine/format_catalogue.h"
#include "engine/render_pool.h"
#include "platform/clock.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

// Files in flight per render thread: enough to keep every thread busy while the oldest
// file is slow to render, few enough to keep memory and temporary files small.
constexpr size_t kFilesInFlightPerThread = 2;

}  // namespace

void ResetRunState(ConversionRun& run, std::string programFolder) {
  run.programFolder = std::move(programFolder);
  run.consoleFlag = false;
  run.counters = FreshCounters();
  run.inputKind.clear();
  run.currentInputPath.clear();
  run.baseFolder.clear();
  run.description = RunDescription{};
  run.plan.reset();
  run.inputList.Clear();
  run.acceptedExtensions = RebuildInputExtensions();
}

std::thread StartRun(ConversionRun& run, RunObserver* observer) {
  run.control.Begin();
  run.failures.clear();
  return std::thread(ConversionWorker, std::ref(run), observer);
}

void RequestCancel(ConversionRun& run) { run.control.RequestCancel(); }

void SetPaused(ConversionRun& run, bool paused) { run.control.SetPaused(paused); }

Progress ReadProgress(ConversionRun& run) { return run.control.Read(); }

void ConversionWorker(ConversionRun& run, RunObserver* observer) {
  int32_t converted = 0;
  if (const std::shared_ptr<const ConversionPlan> plan = run.plan) {
    const std::vector<InputEntry> entries = run.inputList.EntriesFrom(0);
    RunCommitter committer(run, *plan, entries, observer);
    const NameCounters start = run.counters;
    const auto render = [&](const RenderJob& job) { return RenderFile(*plan, job); };
    RenderInOrder(
        entries.size(), plan->jobs, kFilesInFlightPerThread * static_cast<size_t>(plan->jobs),
        run.control,
        [&](size_t index, int64_t convertedBefore) {
          return render({.index = index, .entry = entries[index],
                         .counters = CountersAhead(start, convertedBefore),
                         .convertedBefore = convertedBefore});
        },
        [&](RenderedFile file) { return committer.CommitFile(std::move(file), render); });
    converted = committer.Converted();
    if (plan->dryRun) run.counters = start;  // nothing was converted
  }
  run.control.Update([converted](Progress& progress) { progress.doneCount = converted; });
  run.control.Finish();
}

bool MakeOutputFolders(const std::string& outputFolder, const std::string& path,
                       std::string& reason) {
  const size_t last = path.rfind('/');
  if (!path.starts_with(outputFolder) || last == std::string::npos || last < outputFolder.size() ||
      IsDirectory(path.substr(0, last + 1)))
    return true;
  for (size_t end = path.find('/', outputFolder.size()); end != std::string::npos && end <= last;
       end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end + 1);
    if (mkdir(folder.c_str(), 0777) == 0) continue;
    if (errno != EEXIST) {
      reason = "cannot create the folder " + folder + ": " + std::strerror(errno);
      return false;
    }
    if (!IsDirectory(folder)) {
      reason = "cannot create the folder " + folder + ": a file of that name is in the way";
      return false;
    }
  }
  return true;
}

void ApplyFileTimestamp(const NamingOptions& naming, const std::string& inputPath,
                        const std::string& outputPath) {
  timespec times[2];
  switch (naming.timestamp) {
    case FileTimestamp::Original: {
      struct stat input {};
      if (stat(inputPath.c_str(), &input) != 0) return;
      times[0] = times[1] = timespec{input.st_mtim.tv_sec, 0};
      break;
    }
    case FileTimestamp::Custom:
      times[0] = times[1] = timespec{LocalSecondsToTime(naming.customTimestamp), 0};
      break;
    case FileTimestamp::Current:
      return;
  }
  utimensat(AT_FDCWD, outputPath.c_str(), times, 0);
}

}  // namespace tolvane
