// Committing rendered files in input order: the filename mask expanded with the
// counters as they stand at the file's turn, the temporary files moved to their names,
// the time stamps set, the counters moved on, and the progress and reports published.
// Everything a run's outcome depends on happens here, one file after the other, so the
// outcome is the same however many threads rendered. A dry run goes the same way, naming and
// checking every output, and moves nothing and sets no time stamp.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/render_file.h"
#include "engine/run_observer.h"

namespace tolvane {

class RunCommitter {
 public:
  // Renders a job again, with the counters as they really stand.
  using RenderAgain = std::function<RenderedFile(const RenderJob&)>;

  // `inputs` are the files of the run in input order; none of them (nor the
  // watermark picture) is ever replaced by an output.
  RunCommitter(ConversionRun& run, const ConversionPlan& plan,
               const std::vector<InputEntry>& inputs, RunObserver* observer);

  // Commits the next file. A file converts only when every chosen image was rendered
  // and each reaches its name; a name that an earlier output of the run already took
  // gets "-2", "-3", ... (with a warning), and an output that would replace a file the
  // run reads fails the file. A render drawn with counters that have since changed (an
  // earlier file failed) is made again first. True when the file was converted (in a
  // dry run: would be).
  bool CommitFile(RenderedFile file, const RenderAgain& renderAgain);

  int32_t Converted() const { return converted_; }

 private:
  // The final name of an image; whether nothing was there before (such a name is taken
  // back when the file fails), and whether the image has it already.
  struct ChosenName {
    std::string path;
    bool fresh = false;
    bool placed = false;
  };
  // What a try at a name found.
  enum class Claim : uint8_t {
    Free,    // nothing had it: in a real run the image has it now
    Taken,   // something has it
    Failed,  // the name cannot be had
  };

  // Names the file's images in order, each also in `outcome`, with "-2", "-3", ... where
  // an earlier output of the run has the name. An image whose name is free gets it at
  // once, so that looking and taking are one step; one whose name holds a file from
  // before the run gets it in MoveIntoPlace, once every name is known to be allowed.
  // False with the reason when a name would replace a file the run reads or cannot be
  // had.
  bool ClaimNames(RenderedFile& file, std::vector<ChosenName>& names, FileOutcome& outcome,
                  std::string& reason);
  // Gives `image` the name `path` when nothing has it (a dry run only looks).
  Claim ClaimName(RenderedImage& image, const std::string& path, std::string& reason);
  bool TakenByRun(const std::string& path, const std::vector<ChosenName>& chosen) const;
  // Moves the images whose names hold files from before the run over them (a dry run
  // moves nothing), and records every name as taken by the run.
  bool MoveIntoPlace(RenderedFile& file, std::vector<ChosenName>& names, std::string& reason);
  void Record(const std::string& path, const std::optional<FileIdentity>& identity);
  // Removes again what a failed file created, so that it leaves nothing new; files it
  // replaced cannot be brought back.
  void TakeBack(const RenderedFile& file, const std::vector<ChosenName>& names);

  ConversionRun& run_;
  const ConversionPlan& plan_;
  RunObserver* observer_;
  const int32_t total_;
  std::set<FileIdentity> inputs_;   // files the run reads
  std::set<FileIdentity> written_;  // outputs of this run
  std::unordered_set<std::string> writtenNames_;
  int32_t committed_ = 0;
  int32_t converted_ = 0;
  int64_t lastDurationMs_ = 0;
  std::chrono::steady_clock::time_point lastCommit_ = std::chrono::steady_clock::now();
};

}  // namespace tolvane
