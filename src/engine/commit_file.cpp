#include "engine/commit_file.h"

#include <algorithm>

#include "engine/conversion_worker.h"
#include "engine/output_naming.h"

namespace tolvane {
namespace {

constexpr int64_t kShortestReportedDurationMs = 1000;

}  // namespace

RunCommitter::RunCommitter(ConversionRun& run, const ConversionPlan& plan,
                           const std::vector<InputEntry>& inputs, RunObserver* observer)
    : run_(run), plan_(plan), observer_(observer), total_(static_cast<int32_t>(inputs.size())) {
  for (const InputEntry& input : inputs)
    if (auto identity = IdentityOf(input.path)) inputs_.insert(*identity);
  if (!plan.watermarkPicturePath.empty())
    if (auto identity = IdentityOf(plan.watermarkPicturePath)) inputs_.insert(*identity);
}

bool RunCommitter::TakenByRun(const std::string& path,
                              const std::optional<FileIdentity>& identity,
                              const std::vector<std::string>& chosen) const {
  return std::ranges::find(chosen, path) != chosen.end() || writtenNames_.contains(path) ||
         (identity && written_.contains(*identity));
}

bool RunCommitter::ChooseNames(const RenderedFile& file, std::vector<std::string>& names,
                               FileOutcome& outcome, std::string& reason) {
  FileContext context{.plan = plan_,
                      .counters = run_.counters,
                      .inputPath = file.job.entry.path,
                      .subfolder = file.job.entry.subfolder};
  // The render named the images under the counters it assumed.
  const bool namesHold = file.job.convertedBefore == converted_;
  for (const RenderedImage& image : file.images) {
    context.outputDepth = image.depth;
    context.outputWidth = image.width;
    context.outputHeight = image.height;
    const std::string path = namesHold ? image.outputPath : BuildOutputPath(context);
    const std::string wanted =
        namesHold ? image.wanted : ImagePath(context, path, file.tagged, image.number);
    std::string name = wanted;
    std::optional<FileIdentity> identity = namesHold ? image.existing : IdentityOf(name);
    for (int number = 2; TakenByRun(name, identity, names); ++number) {
      name = NumberedPath(wanted, number);
      identity = IdentityOf(name);
    }
    if (name != wanted) outcome.renamed.push_back({wanted, name});
    if (identity && inputs_.contains(*identity)) {
      reason = "its output " + name + " would replace a file this run reads";
      return false;
    }
    names.push_back(name);
    outcome.outputPath = file.tagged ? path : name;
  }
  return true;
}

bool RunCommitter::MoveIntoPlace(RenderedFile& file, const std::vector<std::string>& names,
                                 std::string& reason) {
  for (size_t i = 0; i < names.size(); ++i) {
    const std::optional<FileIdentity> identity = file.images[i].file.Identity();
    if (!file.images[i].file.MoveTo(names[i], reason)) return false;
    if (identity) written_.insert(*identity);
    writtenNames_.insert(names[i]);
  }
  return true;
}

bool RunCommitter::CommitFile(RenderedFile file, const RenderAgain& renderAgain) {
  ++committed_;
  const std::string inputPath = file.job.entry.path;
  run_.control.Update([&](Progress& progress) {
    progress.index = committed_;
    progress.file = inputPath;
    progress.lastDurationMs = lastDurationMs_;
  });
  if (file.usedCounters && file.job.convertedBefore != converted_) {
    RenderJob job = file.job;
    job.counters = run_.counters;
    job.convertedBefore = converted_;
    file = renderAgain(job);
  }

  FileOutcome outcome{
      .number = committed_, .total = total_, .inputPath = inputPath, .fileFormat = file.fileFormat};
  outcome.libraryMessages = std::move(file.libraryMessages);
  std::string reason = file.failure;
  std::vector<std::string> names;
  outcome.converted = reason.empty() && ChooseNames(file, names, outcome, reason) &&
                      MoveIntoPlace(file, names, reason);
  const auto now = std::chrono::steady_clock::now();
  if (outcome.converted) {
    for (const std::string& name : names) ApplyFileTimestamp(plan_.naming, inputPath, name);
    ++converted_;
    AdvanceCounters(run_.counters);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastCommit_);
    lastDurationMs_ = std::max<int64_t>(elapsed.count(), kShortestReportedDurationMs);
  } else {
    outcome.reason = reason;
    outcome.renamed.clear();
    run_.failures.push_back({inputPath, reason});
    lastDurationMs_ = 0;
  }
  lastCommit_ = now;
  if (observer_) observer_->FileDone(outcome);
  return outcome.converted;
}

}  // namespace tolvane
