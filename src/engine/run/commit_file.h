// Committing rendered files in input order: the filename mask expanded with the
// counters as they stand at the file's turn, the temporary files moved to their names,
// the time stamps set, the counters moved on, and the progress and reports published.
// Everything a run's outcome depends on happens here, one file after the other, so the
// outcome is the same however many threads rendered. A dry run goes the same way, naming and
// checking every output, and moves nothing and sets no time stamp.
//
// Every name is reached from the run's open output folder (OutputFolder), so no link
// leads an output out of it.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/run/conversion_run.h"
#include "engine/run/output_folder.h"
#include "engine/run/render_file.h"
#include "engine/run/run_observer.h"
#include "platform/unique_fd.h"

namespace tolvane {

// Called with the path of each output just before the committer looks at its name, so
// that a test can change the folder at that moment; none when empty.
void SetCommitHookForTesting(std::function<void(const std::string& path)> hook);

// What a dry run with `plan` would make of `file` were it the run's only file: the names
// its images get in the output folder as it stands now, kept or replacing files there,
// or why it would not convert. The preview's names come from here, so that they agree
// with the run's.
FileOutcome NameOnItsOwn(const ConversionPlan& plan, RenderedFile file);

class RunCommitter {
 public:
  // Renders a job again, with the counters as they really stand.
  using RenderAgain = std::function<RenderedFile(const RenderJob&)>;

  // `inputs` are the files of the run in input order; none of them (nor the
  // watermark picture) is ever replaced by an output. Opens the output folder and, in a
  // real run, holds a shared lock on it for its life; a run that finds no other run
  // holding one removes the temporary files that killed runs left in it (and in each
  // folder below it that it writes into), while one that runs beside others leaves them,
  // as they may be another run's files waiting for their names. When `control` stops
  // the run while a file's images take their names, the file is given up (kStopped) and
  // the names it took so far are taken back; once its names are all taken, the files it
  // replaces are replaced without a pause.
  RunCommitter(ConversionRun& run, const ConversionPlan& plan,
               const std::vector<InputEntry>& inputs, RunObserver* observer,
               const RunControl* control = nullptr);

  // The run's output folder, for the renders; null when it cannot be opened (every
  // file then fails with the reason).
  const OutputFolder* Folder() const { return folder_ ? &*folder_ : nullptr; }

  // Commits the next file. A file converts only when every chosen image was rendered
  // and each reaches its name or is kept; a name that an earlier output of the run
  // already took gets "-2", "-3", ..., and a name that a file from before the run has
  // is replaced, kept or numbered as `Existing Files` says. An output that would replace
  // a file the run reads fails the file. A render drawn with counters that have since
  // changed (an earlier file failed) is made again first. A file that fails because
  // the file system is full (ENOSPC, EDQUOT) stops the run: its reason becomes the
  // run's stopReason and the run is cancelled. True when the file was converted (in a
  // dry run: would be); false without a report when a stop request gave it up.
  bool CommitFile(RenderedFile file, const RenderAgain& renderAgain);

  // Files done: converted, or kept whole (below). The name counters move on with each.
  int32_t Converted() const { return converted_; }
  // Of those, files of which nothing was written because files from before the run have
  // every name of their outputs and `Existing Files` "keep" leaves them.
  int32_t KeptWhole() const { return keptWhole_; }

 private:
  // The final name of an image; whether nothing was there before (such a name is taken
  // back when the file fails), whether the image has it already, and whether it stays
  // with the file that had it.
  struct ChosenName {
    std::string path;
    bool fresh = false;
    bool placed = false;
    bool kept = false;
  };
  // What a try at a name found.
  enum class Claim : uint8_t {
    Free,    // nothing had it: in a real run the image has it now
    Taken,   // something has it
  };

  // Names the file's images in order, each also in `outcome`. An image whose name is
  // free gets it at once, so that looking and taking are one step; one whose name holds
  // a file from before the run gets it in MoveIntoPlace, once every name is known to be
  // allowed. The reason when a name would replace a file the run reads or cannot be had.
  Outcome ClaimNames(RenderedFile& file, std::vector<ChosenName>& names, FileOutcome& outcome);
  // What has a name that is taken: its identity (links followed), and whether it is a
  // file the run reads.
  struct Holder {
    std::optional<FileIdentity> identity;
    bool input = false;
  };
  // For a file rendered as kept whole: names its images in `names` and `outcome` as
  // kept, when every name still holds a file from before the run and none is an output
  // of the run; false (nothing named) when the file must be rendered after all.
  bool StillKeptWhole(RenderedFile& file, std::vector<ChosenName>& names, FileOutcome& outcome);
  // Gives `image` the name `path` when nothing has it (a dry run only looks); what has
  // it when something does; the reason when the name cannot be had.
  Checked<Claim> ClaimName(RenderedImage& image, const std::string& path, Holder& holder);
  // Whether an earlier output of the run or of the file (`chosen`) has the name.
  bool TakenByRun(const std::string& path, const std::unordered_set<std::string>& chosen) const;
  // Moves the images whose names hold files from before the run over them (a dry run
  // moves nothing), and records every name as taken by the run.
  Outcome MoveIntoPlace(RenderedFile& file, std::vector<ChosenName>& names);
  // The folder of `path`, opened below the output folder (created in a real run); a
  // folder met the first time in a real run is cleared of stale temporary files. The
  // folder stays open while the file is committed (its images mostly share one) and
  // until the next call names another one.
  const OpenedFolder& FolderOf(const std::string& path);
  // Whether the file at `path` in its open `folder` is one the run reads: the same file,
  // or a file in an input's place (an input replaced while the run goes on).
  bool IsInput(int folder, const std::string& path) const;
  void Record(const std::string& path, const std::optional<FileIdentity>& identity);
  // Removes again what a failed file created, so that it leaves nothing new; files it
  // replaced cannot be brought back.
  void TakeBack(const RenderedFile& file, const std::vector<ChosenName>& names);
  void SetTimestamps(const std::string& inputPath, const std::vector<ChosenName>& names);

  ConversionRun& run_;
  const ConversionPlan& plan_;
  RunObserver* observer_;
  const RunControl* control_;
  const int32_t total_;
  const std::time_t start_ = std::time(nullptr);
  std::optional<OutputFolder> folder_;
  std::string folderProblem_;
  std::set<FileIdentity> inputs_;  // files the run reads
  // Where they are: the identity of their folder and their name.
  std::set<std::pair<FileIdentity, std::string>> inputPlaces_;
  std::set<FileIdentity> written_;  // outputs of this run
  std::unordered_set<std::string> writtenNames_;
  std::unordered_set<std::string> sweptFolders_;  // folders cleared of stale temporary files
  UniqueFd folderLock_;           // the shared lock on the output folder, in a real run
  bool sweepsStaleFiles_ = false;  // no other run wrote into the folder when this one began
  std::optional<std::string> openFolderName_;     // the folder FolderOf holds open
  OpenedFolder openFolder_;
  int32_t committed_ = 0;
  int32_t converted_ = 0;
  int32_t keptWhole_ = 0;
};

}  // namespace tolvane
