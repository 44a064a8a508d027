/*
 * Starts, controls and runs a batch conversion. StartRun clears progress and failures, then starts
 * ConversionWorker on a new thread. The worker passes the plan to ConvertInputList, where
 * RenderInOrder renders files on a pool and hands them, in input order, to a RunCommitter. Every
 * part shares run.control for progress, pause, cancel and the begin and finish marks.
 * CountReplacedOutputs reuses this same path as a replace-all dry run on the calling thread, with
 * an observer that counts the outputs that would replace an existing file.
 */
#include "engine/run/conversion_worker.h"

#include <algorithm>
#include <new>

#include "engine/run/commit_file.h"
#include "engine/core/format_catalogue.h"
#include "engine/run/render_pool.h"
#include "engine/run/run_budget.h"
#include "platform/process_limits.h"

namespace tolvane {
void ResetRunState(ConversionRun& run, std::string programFolder) {
  run.programFolder = std::move(programFolder);
  run.consoleFlag = false;
  run.counters = FreshCounters();
  run.currentInputPath.clear();
  run.baseFolder.clear();
  run.request = PlanRequest{};
  run.plan.reset();
  run.inputList.Clear();
  run.acceptedExtensions = RebuildInputExtensions();
}

// Begin runs before the thread starts, so a watcher sees a running progress block. std::ref makes
// the worker use the caller's run, which must outlive the thread.
std::thread StartRun(ConversionRun& run, RunObserver* observer) {
  run.control.Begin();
  run.failures.clear();
  run.stopReason.clear();
  return std::thread(ConversionWorker, std::ref(run), observer);
}

void RequestCancel(ConversionRun& run) { run.control.RequestCancel(); }

void SetPaused(ConversionRun& run, bool paused) { run.control.SetPaused(paused); }

Progress ReadProgress(ConversionRun& run) { return run.control.Read(); }

namespace {

struct Tally {
  int32_t converted = 0;  // files with outputs written
  int32_t kept = 0;       // files kept whole: nothing written
};

// Converts the input list with `plan` on the calling thread and the pool.
Tally ConvertInputList(ConversionRun& run, const ConversionPlan& plan, RunObserver* observer) {
  // The entries are copied once, so the list the run works on stays fixed while it runs.
  const std::vector<InputEntry> entries = run.inputList.EntriesFrom(0);
  RunCommitter committer(run, plan, entries, observer, &run.control);
  // Each job's counters are derived from this start and the number of files converted before it,
  // so a name does not depend on which thread rendered the file.
  const NameCounters start = run.counters;
  // Read once the run holds what it holds besides its files.
  const RunLimits limits = FitRunLimits(plan.jobs, ReadProcessLimits());
  FlightBudget budget(limits, run.control);
  const auto render = [&](const RenderJob& job) { return RenderFile(plan, job); };
  RenderInOrder(
      entries.size(), limits.threads, static_cast<size_t>(limits.window), run.control,
      [&](size_t index, int64_t convertedBefore) {
        return render({.index = index, .entry = entries[index],
                       .counters = CountersAhead(start, convertedBefore),
                       .convertedBefore = convertedBefore,
                       .outputFolder = committer.Folder(),
                       .budget = &budget,
                       .control = &run.control});
      },
      [&](RenderedFile file) {
        // After file i is committed, the budget learns that i + 1 is the oldest file still
        // waiting.
        const size_t next = file.job.index + 1;
        const bool converted = committer.CommitFile(std::move(file), render);
        budget.SetOldest(next);
        return converted;
      });
  // A dry run gives back the counters, so CountReplacedOutputs leaves naming where it was.
  if (plan.dryRun) run.counters = start;  // nothing was converted
  // Converted includes the files kept whole, so they are subtracted; for example, 10 converted and
  // 3 kept gives {7, 3}.
  return {committer.Converted() - committer.KeptWhole(), committer.KeptWhole()};
}

// Counts the outputs that would replace a file that is there.
class ReplacedOutputs : public RunObserver {
 public:
  void FileDone(const FileOutcome& outcome) override {
    count += static_cast<int32_t>(std::ranges::count_if(outcome.outputs, &NamedOutput::replacesFile));
  }
  int32_t count = 0;
};

}  // namespace

void ConversionWorker(ConversionRun& run, RunObserver* observer) {
  Tally tally;
  // Should even the run's own lists not fit, the run ends with what it reported.
  try {
    if (const std::shared_ptr<const ConversionPlan> plan = run.plan)
      tally = ConvertInputList(run, *plan, observer);
  } catch (const std::bad_alloc&) {
  }
  // The counts are written before Finish, so a face that sees the run finished also reads its
  // final counts.
  run.control.Update([tally](Progress& progress) {
    progress.doneCount = tally.converted;
    progress.keptCount = tally.kept;
  });
  run.control.Finish();
}

int32_t CountReplacedOutputs(ConversionRun& run, const ConversionPlan& plan) {
  ConversionPlan dry = plan;
  dry.dryRun = true;
  // Replace is forced so that the dry run reaches every output that would overwrite a file,
  // whatever the plan says of existing files.
  dry.existingFiles = ExistingFiles::Replace;
  ReplacedOutputs replaced;
  run.control.Begin();
  // The last run's failures are set aside and then restored, because ConvertInputList records this
  // dry run's failures too.
  const std::vector<FileFailure> failures = std::move(run.failures);
  ConvertInputList(run, dry, &replaced);
  run.failures = failures;
  run.control.Finish();
  return replaced.count;
}

}  // namespace tolvane
