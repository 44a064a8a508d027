#include "engine/run/commit_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>

#include "engine/run/file_timestamp.h"
#include "engine/run/output_naming.h"
#include "platform/path_text.h"

namespace tolvane {
namespace {

std::function<void(const std::string&)>& CommitHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// What `name` in `folder` is, links followed; nullopt when nothing (or a dangling link).
std::optional<FileIdentity> IdentityIn(int folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, 0) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

bool Exists(int folder, const std::string& name) {
  struct stat info {};
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Takes a shared lock on the output folder `folder` for as long as the run holds the
// returned descriptor, which every run writing there holds; true when no other run held
// one at that moment. Only then may the run take the hidden temporary files it finds for
// a killed run's: a live run's are waiting for their names.
bool LockOutputFolder(int folder, UniqueFd& lock) {
  lock.reset(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lock) return false;
  const bool alone = flock(lock.get(), LOCK_EX | LOCK_NB) == 0;
  // From exclusive to shared, or a run that sweeps right now is waited for.
  while (flock(lock.get(), LOCK_SH) != 0 && errno == EINTR) {
  }
  return alone;
}

// A write that failed for want of room, which every later output would meet too.
bool FileSystemFull(int error) { return error == ENOSPC || error == EDQUOT; }

}  // namespace

void SetCommitHookForTesting(std::function<void(const std::string& path)> hook) {
  CommitHook() = std::move(hook);
}

RunCommitter::RunCommitter(ConversionRun& run, const ConversionPlan& plan,
                           const std::vector<InputEntry>& inputs, RunObserver* observer,
                           const RunControl* control)
    : run_(run),
      plan_(plan),
      observer_(observer),
      control_(control),
      total_(static_cast<int32_t>(inputs.size())) {
  std::map<std::string, std::optional<FileIdentity>> folders;
  const auto note = [&](const std::string& path) {
    if (auto identity = IdentityOf(path)) inputs_.insert(*identity);
    const std::string folder = FolderPart(path);
    auto [found, added] = folders.try_emplace(folder);
    if (added) found->second = IdentityOf(folder.empty() ? "." : folder);
    if (found->second) inputPlaces_.insert({*found->second, NameOf(path)});
  };
  for (const InputEntry& input : inputs) note(input.path);
  if (!plan.watermarkPicturePath.empty()) note(plan.watermarkPicturePath);
  if (Checked<OutputFolder> opened = OutputFolder::Open(plan.output.outputFolder))
    folder_ = std::move(*opened);
  else
    folderProblem_ = opened.reason();
  if (folder_ && !plan.dryRun) {
    sweepsStaleFiles_ = LockOutputFolder(folder_->descriptor(), folderLock_);
    FolderOf(plan.output.outputFolder);
  }
}

const OpenedFolder& RunCommitter::FolderOf(const std::string& path) {
  std::string relative = folder_ ? folder_->PlaceOf(path).folder : std::string();
  if (openFolderName_ && *openFolderName_ == relative) return openFolder_;
  if (!folder_) {
    openFolder_ = {.missing = true, .reason = folderProblem_};
  } else {
    openFolder_ = folder_->OpenFolder(relative, !plan_.dryRun);
    if (openFolder_.fd && sweepsStaleFiles_ && sweptFolders_.insert(relative).second)
      RemoveStaleTemporaryFiles(openFolder_.fd.get(), start_);
  }
  openFolderName_ = std::move(relative);
  return openFolder_;
}

bool RunCommitter::IsInput(int folder, const std::string& path) const {
  const std::string name = NameOf(path);
  if (const auto identity = IdentityIn(folder, name); identity && inputs_.contains(*identity))
    return true;
  const auto place = IdentityIn(folder, ".");
  return place && inputPlaces_.contains({*place, name});
}

bool RunCommitter::TakenByRun(const std::string& path,
                              const std::unordered_set<std::string>& chosen) const {
  return chosen.contains(path) || writtenNames_.contains(path);
}

Checked<RunCommitter::Claim> RunCommitter::ClaimName(RenderedImage& image, const std::string& path,
                                                     Holder& holder) {
  holder = {};
  if (const auto& hook = CommitHook()) hook(path);
  const OpenedFolder& folder = FolderOf(path);
  if (!folder.fd) {
    // A dry run finds every name in a folder that is not there yet free.
    if (plan_.dryRun && folder.missing && folder_) return Claim::Free;
    return Refusal{folder.reason};
  }
  const std::string name = NameOf(path);
  const Checked<bool> moved = plan_.dryRun ? Checked<bool>(!Exists(folder.fd.get(), name))
                                           : image.file.MoveToFreeName(folder.fd.get(), name, path);
  if (!moved) return moved.refusal();
  if (*moved) return Claim::Free;
  holder = {IdentityIn(folder.fd.get(), name), IsInput(folder.fd.get(), path)};
  return Claim::Taken;
}

Outcome RunCommitter::ClaimNames(RenderedFile& file, std::vector<ChosenName>& names,
                                 FileOutcome& outcome) {
  FileContext context = ContextOf(plan_, run_.counters, file.job.entry);
  // The render named the images under the counters it assumed.
  const bool namesHold = file.job.convertedBefore == converted_;
  std::unordered_set<std::string> chosen;  // the names of `names`, found at once
  for (RenderedImage& image : file.images) {
    if (control_ && !control_->Running()) return Refusal{std::string(kStopped)};
    context.image.outputDepth = image.depth;
    context.image.outputWidth = image.width;
    context.image.outputHeight = image.height;
    ImageNames named{.outputPath = image.outputPath, .wanted = image.wanted};
    if (!namesHold) named = NameImage(context, file.tagged, image.number);
    if (!named.problem.empty()) return Refusal{named.problem};
    const std::string& wanted = named.wanted;
    NamedOutput output{.imageNumber = image.number + 1, .origin = image.origin};
    std::string name = wanted;
    Claim claim = Claim::Taken;
    for (int number = 2;; name = NumberedPath(wanted, number++)) {
      if (TakenByRun(name, chosen)) continue;
      Holder holder;
      const Checked<Claim> claimed = ClaimName(image, name, holder);
      if (!claimed) return claimed.refusal();
      claim = *claimed;
      if (claim == Claim::Free) break;
      // The same file as an output of the run under another name (a link, a file
      // system that ignores case) takes a number like the output itself.
      if (holder.identity && written_.contains(*holder.identity)) continue;
      // A file from before the run has the name.
      if (name == wanted) output.wantedExists = true;
      if (plan_.existingFiles == ExistingFiles::Rename) continue;
      output.kept = plan_.existingFiles == ExistingFiles::Keep;
      output.refused = !output.kept && holder.input;
      output.replacesFile = !output.kept && !holder.input;
      break;
    }
    output.path = name;
    if (name != wanted) output.wanted = wanted;
    else output.wantedExists = false;
    outcome.outputs.push_back(output);
    if (output.refused) return Refusal{"its output " + name + " would replace a file this run reads"};
    const bool placed = claim == Claim::Free && !plan_.dryRun;
    if (placed) Record(name, image.file.Identity());
    names.push_back({name, claim == Claim::Free, placed, output.kept});
    chosen.insert(name);
    outcome.outputPath = file.tagged ? named.outputPath : name;
  }
  return Done{};
}

bool RunCommitter::StillKeptWhole(RenderedFile& file, std::vector<ChosenName>& names,
                                  FileOutcome& outcome) {
  FileContext context = ContextOf(plan_, run_.counters, file.job.entry);
  const bool namesHold = file.job.convertedBefore == converted_;
  std::vector<ChosenName> kept;
  std::unordered_set<std::string> keptNames;  // the names of `kept`, found at once
  std::vector<NamedOutput> outputs;
  std::string outputPath;
  for (const RenderedImage& image : file.images) {
    ImageNames named{.outputPath = image.outputPath, .wanted = image.wanted};
    if (!namesHold) named = NameImage(context, file.tagged, image.number);
    if (!named.problem.empty() || TakenByRun(named.wanted, keptNames)) return false;
    if (const auto& hook = CommitHook()) hook(named.wanted);
    const OpenedFolder& folder = FolderOf(named.wanted);
    const std::string name = NameOf(named.wanted);
    if (!folder.fd || !Exists(folder.fd.get(), name)) return false;
    if (const auto identity = IdentityIn(folder.fd.get(), name); identity && written_.contains(*identity))
      return false;
    kept.push_back({.path = named.wanted, .kept = true});
    keptNames.insert(named.wanted);
    outputs.push_back({.imageNumber = image.number + 1, .origin = image.origin, .path = named.wanted,
                       .kept = true});
    outputPath = file.tagged ? named.outputPath : named.wanted;
  }
  names = std::move(kept);
  outcome.outputs = std::move(outputs);
  outcome.outputPath = std::move(outputPath);
  return true;
}

Outcome RunCommitter::MoveIntoPlace(RenderedFile& file, std::vector<ChosenName>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    ChosenName& chosen = names[i];
    if (chosen.placed || chosen.kept) continue;
    // A dry run moves nothing: the name stands for the output, and the identity of a
    // file it would replace for anything else that names that file.
    const OpenedFolder& folder = FolderOf(chosen.path);
    if (!folder.fd) {
      if (plan_.dryRun) {
        Record(chosen.path, std::nullopt);
        continue;
      }
      return Refusal{folder.reason};
    }
    const std::string name = NameOf(chosen.path);
    if (plan_.dryRun) {
      Record(chosen.path, IdentityIn(folder.fd.get(), name));
      continue;
    }
    // The file to replace is looked at again as it is now: an input put in its place
    // since the name was claimed is not replaced either.
    if (IsInput(folder.fd.get(), chosen.path))
      return Refusal{"its output " + chosen.path + " would replace a file this run reads"};
    TempFile& image = file.images[i].file;
    if (Outcome moved = image.MoveTo(folder.fd.get(), name, chosen.path); !moved) return moved;
    chosen.placed = true;
    Record(chosen.path, image.Identity());
  }
  return Done{};
}

void RunCommitter::Record(const std::string& path, const std::optional<FileIdentity>& identity) {
  if (identity) written_.insert(*identity);
  writtenNames_.insert(path);
}

void RunCommitter::TakeBack(const RenderedFile& file, const std::vector<ChosenName>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].placed || !names[i].fresh) continue;
    writtenNames_.erase(names[i].path);
    const std::optional<FileIdentity> own = file.images[i].file.Identity();
    if (own) written_.erase(*own);
    // Only the file this run put there goes.
    const OpenedFolder& folder = FolderOf(names[i].path);
    const std::string name = NameOf(names[i].path);
    if (folder.fd && own && IdentityIn(folder.fd.get(), name) == own)
      unlinkat(folder.fd.get(), name.c_str(), 0);
  }
}

void RunCommitter::SetTimestamps(const std::string& inputPath, const std::vector<ChosenName>& names) {
  if (plan_.naming.timestamp == FileTimestamp::Current) return;
  for (const ChosenName& chosen : names) {
    if (!chosen.placed) continue;
    const OpenedFolder& folder = FolderOf(chosen.path);
    if (folder.fd) ApplyFileTimestamp(plan_.naming, inputPath, folder.fd.get(), NameOf(chosen.path));
  }
}

bool RunCommitter::CommitFile(RenderedFile file, const RenderAgain& renderAgain) {
  ++committed_;
  // Subfolders are looked up afresh for each file: one swapped for a link meanwhile is
  // seen as such. The output folder itself is held open for the run and stays.
  if (openFolderName_ && (!openFolderName_->empty() || !openFolder_.fd)) openFolderName_.reset();
  const std::string inputPath = file.job.entry.path;
  run_.control.Update([&](Progress& progress) {
    progress.index = committed_;
    progress.file = inputPath;
  });
  FileOutcome outcome{
      .number = committed_, .total = total_, .inputPath = inputPath, .fileFormat = file.fileFormat};
  std::vector<ChosenName> names;
  std::string reason;
  int systemError = 0;
  try {
    if (file.usedCounters && file.job.convertedBefore != converted_) {
      RenderJob job = file.job;
      job.counters = run_.counters;
      job.convertedBefore = converted_;
      file = RenderedFile{};  // what it held goes before the render that replaces it
      file = renderAgain(job);
    }
    const bool keptWhole = file.keptWhole && StillKeptWhole(file, names, outcome);
    if (file.keptWhole && !keptWhole) {
      RenderJob job = file.job;
      job.counters = run_.counters;
      job.convertedBefore = converted_;
      job.keepWhenAllExist = false;
      file = RenderedFile{};
      file = renderAgain(job);
    }
    outcome.fileFormat = file.fileFormat;
    outcome.readAs = file.readAs;
    outcome.libraryMessages = std::move(file.libraryMessages);
    reason = folder_ ? file.failure : folderProblem_;
    Outcome committed = Refusal{reason, folder_ ? file.failureError : 0};
    if (reason.empty()) committed = keptWhole ? Outcome(Done{}) : ClaimNames(file, names, outcome);
    if (committed) committed = MoveIntoPlace(file, names);
    reason = committed.reason();
    systemError = committed.systemError();
    outcome.converted = static_cast<bool>(committed);
  } catch (const std::bad_alloc&) {
    outcome.converted = false;
    reason = "not enough memory";
  }
  if (!outcome.converted) TakeBack(file, names);
  // A file that a stop request interrupted is given up, as a render it interrupts is:
  // neither converted nor failed.
  if (!outcome.converted && reason == kStopped && control_ && !control_->Running()) return false;
  // A full file system stops the run at its first file that meets it: the files after
  // it would each fail the same way, and what they held is freed at once.
  if (!outcome.converted && FileSystemFull(systemError) && run_.stopReason.empty()) {
    run_.stopReason = reason;
    run_.control.RequestCancel();
  }
  if (outcome.converted) {
    if (!plan_.dryRun) SetTimestamps(inputPath, names);
    ++converted_;
    outcome.kept = !names.empty() && std::ranges::all_of(names, &ChosenName::kept);
    keptWhole_ += outcome.kept ? 1 : 0;
    AdvanceCounters(run_.counters);
  } else {
    try {
      outcome.reason = reason;
      run_.failures.push_back({inputPath, reason});
    } catch (const std::bad_alloc&) {
    }
  }
  if (observer_) observer_->FileDone(outcome);
  return outcome.converted;
}

FileOutcome NameOnItsOwn(const ConversionPlan& plan, RenderedFile file) {
  struct LastOutcome : RunObserver {
    FileOutcome outcome;
    void FileDone(const FileOutcome& done) override { outcome = done; }
  } heard;
  ConversionPlan dry = plan;
  dry.dryRun = true;
  ConversionRun run;
  const std::vector<InputEntry> inputs{file.job.entry};
  RunCommitter committer(run, dry, inputs, &heard);
  // The render named the images with the counters of the file's own turn.
  file.job.convertedBefore = committer.Converted();
  committer.CommitFile(std::move(file), [](const RenderJob&) { return RenderedFile{}; });
  return heard.outcome;
}

}  // namespace tolvane
