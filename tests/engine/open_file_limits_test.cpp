// Runs under an open-file limit, each in a child process: whatever the number of images
// per file, the limit and the number of jobs, every file converts as with one job, and a
// run killed halfway leaves no temporary file behind.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/run/commit_file.h"
#include "engine/run/conversion_worker.h"
#include "engine/input/input_import.h"
#include "engine/run/output_naming.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

struct Row {
  int images;         // per file
  rlim_t openFiles;   // the limit
  int32_t jobs;
  int files;
};

// Converts every icon below `in` into `out` in a child process under the row's limits;
// with `killAt` the child kills itself as it is about to name that output (counting
// from 1). The number of files converted, or -1 when the child was killed.
int ConvertInChild(const Row& row, const std::string& in, const std::string& out, int killAt) {
  std::filesystem::create_directories(out);
  int pipe[2];
  if (::pipe(pipe) != 0) return -2;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe[0]);
    const rlimit limit{row.openFiles, row.openFiles};
    setrlimit(RLIMIT_NOFILE, &limit);
    int named = 0;
    SetCommitHookForTesting([&](const std::string&) {
      if (++named == killAt) raise(SIGKILL);
    });
    Settings settings;
    ResetSettings(settings, true);
    settings.conversionJobs = row.jobs;
    ConversionRun run;
    ResetRunState(run, "/");
    run.baseFolder = in;
    StartImport(run, FolderImportWorker).join();
    run.plan = PlanConversion(settings, {.outputFolder = out, .outputExtension = "png"}).plan;
    StartRun(run).join();
    const int32_t converted = ReadProgress(run).doneCount;
    if (write(pipe[1], &converted, sizeof converted) != sizeof converted) _exit(1);
    _exit(0);
  }
  close(pipe[1]);
  int32_t converted = -1;
  if (read(pipe[0], &converted, sizeof converted) != sizeof converted) converted = -1;
  close(pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  }
  return converted;
}

std::vector<std::string> TemporaryFilesBelow(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path());
  return found;
}

TEST(OpenFileLimits, EveryFileConvertsAndAKilledRunLeavesNoTemporaryFile) {
  testing::TempDir dir;
  {
    const Checked<OutputFolder> folder = OutputFolder::Open(dir.path());
    const Checked<TempFile> probe = TempFile::Create(folder->descriptor(), dir.path(), "probe.ico");
    if (!probe || !probe->Unnamed())
      GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
  }
  const Row rows[] = {
      {.images = 7, .openFiles = 64, .jobs = 0, .files = 24},
      {.images = 256, .openFiles = 64, .jobs = 8, .files = 6},
      {.images = 7, .openFiles = 1024, .jobs = 64, .files = 160},
      {.images = 3, .openFiles = 20, .jobs = 0, .files = 12},
  };
  for (const Row& row : rows) {
    const std::string name = std::to_string(row.images) + " images, " +
                             std::to_string(row.openFiles) + " open files, " +
                             std::to_string(row.jobs) + " jobs";
    SCOPED_TRACE(name);
    const std::string in = dir / (name + "/in/");
    for (int file = 0; file < row.files; ++file) {
      std::vector<testing::BitmapEntrySpec> images(static_cast<size_t>(row.images));
      for (int i = 0; i < row.images; ++i)
        images[static_cast<size_t>(i)].pixel = [file, i](int x, int y) {
          return testing::Rgba{static_cast<uint8_t>(file), static_cast<uint8_t>(i), static_cast<uint8_t>(x + y), 255};
        };
      testing::WriteFile(in + std::to_string(file % 3) + "/" + std::to_string(file) + ".ico",
                         testing::IconOf(images));
    }
    const std::string killed = dir / (name + "/killed/");
    EXPECT_EQ(ConvertInChild(row, in, killed, row.images * 2 + 1), -1);
    EXPECT_EQ(TemporaryFilesBelow(killed), std::vector<std::string>{});
    const std::string whole = dir / (name + "/whole/");
    EXPECT_EQ(ConvertInChild(row, in, whole, 0), row.files);
    EXPECT_EQ(TemporaryFilesBelow(whole), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tolvane
