/*
 * Commits rendered files one at a time in input order, turning each file's temporary images into
 * final outputs. CommitFile first renders a file again when its counters went stale. ClaimNames
 * then picks each name and takes it at once where nothing stands, MoveIntoPlace moves the rest
 * over older files, and TakeBack removes fresh names when any step fails. inputs_, written_ and
 * writtenNames_ persist across files so that no output replaces an input or an earlier output of
 * the same run. Run counters, progress and the failure list change only here.
 */
#include "engine/commit_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/conversion_worker.h"
#include "engine/output_naming.h"

namespace tolvane {
namespace {

// Floor for the reported duration of a converted file: 250 ms between commits is reported as 1000.
constexpr int64_t kShortestReportedDurationMs = 1000;

}  // namespace

RunCommitter::RunCommitter(ConversionRun& run, const ConversionPlan& plan,
                           const std::vector<InputEntry>& inputs, RunObserver* observer)
    : run_(run), plan_(plan), observer_(observer), total_(static_cast<int32_t>(inputs.size())) {
  // Inputs are kept by device and inode, so an output reaching one through a link or another
  // spelling is still caught; an input that cannot be stat'ed now is not kept.
  for (const InputEntry& input : inputs)
    if (auto identity = IdentityOf(input.path)) inputs_.insert(*identity);
  if (!plan.watermarkPicturePath.empty())
    if (auto identity = IdentityOf(plan.watermarkPicturePath)) inputs_.insert(*identity);
}

// Compares spellings only: earlier names of this file and every name recorded by earlier files.
// Identity checks happen after ClaimName.
bool RunCommitter::TakenByRun(const std::string& path,
                              const std::vector<ChosenName>& chosen) const {
  return std::ranges::find(chosen, path, &ChosenName::path) != chosen.end() ||
         writtenNames_.contains(path);
}

RunCommitter::Claim RunCommitter::ClaimName(RenderedImage& image, const std::string& path,
                                            std::string& reason) {
  // A dry run only looks: anything existing at the path counts as Taken.
  if (plan_.dryRun) return IdentityOf(path) ? Claim::Taken : Claim::Free;
  int error = image.file.MoveToFreeName(path);
  // A name made anew under other counters may lie in a folder of its own.
  if (error == ENOENT || error == ENOTDIR) {
    // Missing folders are made and the move is tried once more; a second error falls through to
    // the checks below.
    if (!MakeOutputFolders(plan_.output.outputFolder, path, reason)) return Claim::Failed;
    error = image.file.MoveToFreeName(path);
  }
  if (error == 0) return Claim::Free;
  // Taken sends ClaimNames on to compare what holds the name with the run's inputs and outputs.
  if (error == EEXIST) return Claim::Taken;
  reason = "cannot write " + path + ": " + std::strerror(error);
  return Claim::Failed;
}

bool RunCommitter::ClaimNames(RenderedFile& file, std::vector<ChosenName>& names,
                              FileOutcome& outcome, std::string& reason) {
  FileContext context{.plan = plan_,
                      .counters = run_.counters,
                      .inputPath = file.job.entry.path,
                      .subfolder = file.job.entry.subfolder};
  // The render named the images under the counters it assumed.
  const bool namesHold = file.job.convertedBefore == converted_;
  // Size and depth are set per image because the name may depend on them.
  for (RenderedImage& image : file.images) {
    context.outputDepth = image.depth;
    context.outputWidth = image.width;
    context.outputHeight = image.height;
    ImageNames named{.outputPath = image.outputPath, .wanted = image.wanted};
    if (!namesHold) named = NameImage(context, file.tagged, image.number);
    if (!named.problem.empty()) {
      reason = named.problem;
      return false;
    }
    const std::string& wanted = named.wanted;
    const std::optional<FileIdentity> own = image.file.Identity();
    std::string name = wanted;
    Claim claim = Claim::Taken;
    std::optional<FileIdentity> identity;  // of what had the name before
    // Tries the wanted name, then "-2", "-3", ..., skipping names the run already chose; the loop
    // only ends through a break or a failed claim.
    for (int number = 2;; name = NumberedPath(wanted, number++)) {
      if (TakenByRun(name, names)) continue;
      claim = ClaimName(image, name, reason);
      if (claim == Claim::Failed) return false;
      // Free means the image now holds the name, so nothing stood there before; Taken fetches the
      // identity of what holds it.
      identity = claim == Claim::Free ? std::nullopt : IdentityOf(name);
      // The same file under another name (a link, a file system that ignores case).
      if (!identity || !written_.contains(*identity)) break;
    }
    // imageNumber is 1-based, and wanted is kept only when a number was appended, e.g. "a.png"
    // turned into "a-2.png".
    NamedOutput& output = outcome.outputs.emplace_back(NamedOutput{
        .imageNumber = image.number + 1,
        .path = name,
        .wanted = name != wanted ? wanted : std::string(),
        .replacesFile = identity.has_value()});
    // Hitting an input or the watermark picture fails the whole file; names this file already took
    // are removed later by TakeBack.
    if (identity && inputs_.contains(*identity)) {
      output.refused = true;
      output.replacesFile = false;
      reason = "its output " + name + " would replace a file this run reads";
      return false;
    }
    // Only a free name in a real run already holds the image; the others are recorded in
    // MoveIntoPlace.
    const bool placed = claim == Claim::Free && !plan_.dryRun;
    if (placed) Record(name, own);
    // fresh marks names where nothing existed, the only ones TakeBack may unlink.
    names.push_back({name, !identity, placed});
    // A tagged file reports its untagged base path; otherwise the last image's name is reported.
    outcome.outputPath = file.tagged ? named.outputPath : name;
  }
  return true;
}

bool RunCommitter::MoveIntoPlace(RenderedFile& file, std::vector<ChosenName>& names,
                                 std::string& reason) {
  // names[i] belongs to file.images[i], since ClaimNames pushed one name per image in order.
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].placed) continue;
    // A dry run moves nothing: the name stands for the output, and the identity of a
    // file it would replace for anything else that names that file.
    TempFile& image = file.images[i].file;
    // A real run records the image's own identity, taken before the move; a dry run records the
    // file standing at the name, so a later file reaching it by another name sees it as written.
    const std::optional<FileIdentity> identity =
        plan_.dryRun ? IdentityOf(names[i].path) : image.Identity();
    if (!plan_.dryRun && !image.MoveTo(names[i].path, reason)) return false;
    names[i].placed = !plan_.dryRun;
    Record(names[i].path, identity);
  }
  return true;
}

// Without an identity the name still blocks its spelling through writtenNames_.
void RunCommitter::Record(const std::string& path, const std::optional<FileIdentity>& identity) {
  if (identity) written_.insert(*identity);
  writtenNames_.insert(path);
}

void RunCommitter::TakeBack(const RenderedFile& file, const std::vector<ChosenName>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    // Names that replaced older files and names never placed are left alone; in a dry run nothing
    // is placed, so nothing is removed.
    if (!names[i].placed || !names[i].fresh) continue;
    unlink(names[i].path.c_str());
    writtenNames_.erase(names[i].path);
    if (const auto taken = file.images[i].file.Identity()) written_.erase(*taken);
  }
}

bool RunCommitter::CommitFile(RenderedFile file, const RenderAgain& renderAgain) {
  // Counts every file, converted or not, so progress.index and outcome.number run from 1 to
  // total_.
  ++committed_;
  const std::string inputPath = file.job.entry.path;
  run_.control.Update([&](Progress& progress) {
    progress.index = committed_;
    progress.file = inputPath;
    progress.lastDurationMs = lastDurationMs_;
  });
  // A render that used counters is redone with the current counters and count when the number
  // converted since its start differs, so names come out as in a serial run.
  if (file.usedCounters && file.job.convertedBefore != converted_) {
    RenderJob job = file.job;
    job.counters = run_.counters;
    job.convertedBefore = converted_;
    file = renderAgain(job);
  }

  FileOutcome outcome{.number = committed_,
                      .total = total_,
                      .inputPath = inputPath,
                      .fileFormat = file.fileFormat,
                      .readAsIcon = file.readAsIcon};
  outcome.libraryMessages = std::move(file.libraryMessages);
  std::string reason = file.failure;
  std::vector<ChosenName> names;
  // Evaluated left to right: a render failure skips naming, a naming failure skips moving, and
  // reason keeps the first failure.
  outcome.converted = reason.empty() && ClaimNames(file, names, outcome, reason) &&
                      MoveIntoPlace(file, names, reason);
  if (!outcome.converted) TakeBack(file, names);
  const auto now = std::chrono::steady_clock::now();
  if (outcome.converted) {
    if (!plan_.dryRun)
      for (const ChosenName& name : names) ApplyFileTimestamp(plan_.naming, inputPath, name.path);
    ++converted_;
    AdvanceCounters(run_.counters);
    // Measured from the previous commit, converted or not, so it reflects the pace of commits
    // rather than one file's render time.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastCommit_);
    lastDurationMs_ = std::max<int64_t>(elapsed.count(), kShortestReportedDurationMs);
  } else {
    outcome.reason = reason;
    run_.failures.push_back({inputPath, reason});
    // Zero marks a failed file in the progress block.
    lastDurationMs_ = 0;
  }
  // lastCommit_ starts at construction, so the first file's span includes startup.
  lastCommit_ = now;
  if (observer_) observer_->FileDone(outcome);
  return outcome.converted;
}

}  // namespace tolvane
