// Committing rendered files in input order: the filename mask expanded with the
// counters as they stand at the file's turn, the temporary files moved to their names,
// the time stamps set, the counters moved on, and the progress and reports published.
// Everything a run's outcome depends on happens here, on one thread, so the outcome is
// the same however many threads rendered.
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
  // earlier file failed) is made again first. True when the file was converted.
  bool CommitFile(RenderedFile file, const RenderAgain& renderAgain);

  int32_t Converted() const { return converted_; }

 private:
  // The final names of the file's images; false with the reason when one would replace
  // a file the run reads.
  bool ChooseNames(const RenderedFile& file, std::vector<std::string>& names,
                   FileOutcome& outcome, std::string& reason);
  bool TakenByRun(const std::string& path, const std::optional<FileIdentity>& identity,
                  const std::vector<std::string>& chosen) const;
  bool MoveIntoPlace(RenderedFile& file, const std::vector<std::string>& names,
                     std::string& reason);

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
