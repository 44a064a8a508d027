// Running out of memory fails the one file that needed it: the rest of the batch
// converts. Run in a child process whose address space is capped.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/conversion_worker.h"
#include "engine/input_import.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

// The address space this process uses now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

class LastReason : public RunObserver {
 public:
  void FileDone(const FileOutcome& outcome) override {
    reasons += (outcome.converted ? std::string("converted") : outcome.reason) + "\n";
  }
  std::string reasons;
};

TEST(MemoryLimits, AFileThatRunsOutOfMemoryFailsAloneAndTheBatchGoesOn) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
#endif
  testing::TempDir dir;
  // Fourteen distinct 1024 x 1024 images: a file of about 59 MB, within the size an
  // icon may have, whose checked copy does not fit beside it under the cap.
  std::vector<testing::BitmapEntrySpec> large;
  for (int i = 0; i < 14; ++i)
    large.push_back({.width = 1024, .height = 1024, .bpp = 32, .pixel = [i](int x, int y) {
                       return testing::Rgba{static_cast<uint8_t>(x + i), static_cast<uint8_t>(y), 9,
                                            255};
                     }});
  testing::WriteFile(dir / "in/a-large.ico", testing::IconOf(large));
  large.clear();
  testing::WriteFile(dir / "in/b-small.ico", testing::IconOf({{}}));
  std::filesystem::create_directories(dir / "out");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit cap{AddressSpaceInUse() + (rlim_t{96} << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &cap);
    Settings settings;
    ResetSettings(settings, true);
    ConversionRun run;
    ResetRunState(run, "/");
    run.baseFolder = dir / "in/";
    StartImport(run, FolderImportWorker).join();
    run.plan = PlanConversion(settings, {.outputFolder = dir / "out/", .outputExtension = "png"}).plan;
    LastReason observer;
    StartRun(run, &observer).join();
    std::ofstream(dir / "reasons") << observer.reasons;
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(testing::ReadFile(dir / "reasons"), "not enough memory to convert it\nconverted\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "out/b-small.png"));
}

}  // namespace
}  // namespace tolvane
