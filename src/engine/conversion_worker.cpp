/*
 * Entry points of a batch run: reset the state, start the worker thread, and forward cancel, pause
 * and progress reads to the run's control block. The worker builds a committer over the input list
 * and lets RenderInOrder render on plan->jobs threads, with at most two files per thread in
 * flight. Finished files go to the committer in input order. Each render gets counters moved ahead
 * by the number converted before it, so parallel renders name outputs as a serial run would.
 */
#include "engine/conversion_worker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/commit_file.h"
#include "engine/format_catalogue.h"
#include "engine/render_pool.h"
#include "platform/clock.h"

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
  // Begin resets progress before failures are cleared and before the worker thread exists to touch
  // either.
  run.control.Begin();
  run.failures.clear();
  return std::thread(ConversionWorker, std::ref(run), observer);
}

void RequestCancel(ConversionRun& run) { run.control.RequestCancel(); }

void SetPaused(ConversionRun& run, bool paused) { run.control.SetPaused(paused); }

Progress ReadProgress(ConversionRun& run) { return run.control.Read(); }

void ConversionWorker(ConversionRun& run, RunObserver* observer) {
  int32_t converted = 0;
  int32_t kept = 0;
  // Without a plan the worker still publishes zero counts and finishes.
  if (const std::shared_ptr<const ConversionPlan> plan = run.plan) {
    const std::vector<InputEntry> entries = run.inputList.EntriesFrom(0);
    RunCommitter committer(run, *plan, entries, observer);
    // Snapshot from which every render derives its own counters.
    const NameCounters start = run.counters;
    const auto render = [&](const RenderJob& job) { return RenderFile(*plan, job); };
    RenderInOrder(
        entries.size(), plan->jobs, kFilesInFlightPerThread * static_cast<size_t>(plan->jobs),
        run.control,
        [&](size_t index, int64_t convertedBefore) {
          return render({.index = index, .entry = entries[index],
                         .counters = CountersAhead(start, convertedBefore),
                         .convertedBefore = convertedBefore,
                         .outputFolder = committer.Folder()});
        },
        [&](RenderedFile file) { return committer.CommitFile(std::move(file), render); });
    converted = committer.Converted();
    kept = committer.Kept();
    // CommitFile advanced the counters for each would-be conversion, so a dry run puts them back.
    if (plan->dryRun) run.counters = start;  // nothing was converted
  }
  run.control.Update([converted, kept](Progress& progress) {
    progress.doneCount = converted;
    progress.keptCount = kept;
  });
  // Finish comes after the final counts are published, so whoever sees the run end reads them.
  run.control.Finish();
}

void ApplyFileTimestamp(const NamingOptions& naming, const std::string& inputPath, int folder,
                        const std::string& name) {
  timespec times[2];
  switch (naming.timestamp) {
    case FileTimestamp::Original: {
      struct stat input {};
      if (stat(inputPath.c_str(), &input) != 0) return;
      // Access and modification times both take the input's modification second; nanoseconds are
      // dropped.
      times[0] = times[1] = timespec{input.st_mtim.tv_sec, 0};
      break;
    }
    case FileTimestamp::Custom:
      times[0] = times[1] = timespec{LocalSecondsToTime(naming.customTimestamp), 0};
      break;
    case FileTimestamp::Current:
      // The times the write left stand.
      return;
  }
  // The name is resolved against the folder descriptor, and a link at the name gets its own times,
  // not its target's.
  utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace tolvane
