/*
 * Checks how a run is sized and how files share it. FitRunLimits turns a job count and the
 * process's limits into threads, image memory, descriptors and a window; each row writes its
 * expected values as the sums that produce them. FlightBudget hands memory and descriptors to
 * files by index through Admit and TryChange, and grants give them back through Release or
 * KeepMemory. A waiting file goes on when enough comes back or when RunControl cancels the run,
 * and the oldest file, named by SetOldest, does not wait.
 */
#include "engine/run/run_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tolvane {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(FitRunLimits, TightLimitsLowerTheThreadsAndShareWhatIsLeft) {
  // In the 256 MiB row, 256 − 40 in use − 64 reserve − 4 for each of 8 threads leaves 120 MiB, and
  // the window is expected to equal that; descriptors are 1024 − 8 in use − 16 − 3 per thread =
  // 976. With 20 open files, 20 − 10 − 16 is below zero, and 0 descriptors are expected.
  const struct {
    const char* name;
    int32_t jobs;
    ProcessLimits limits;
    RunLimits expected;
  } rows[] = {
      {"no address-space limit: half the machine's memory, the widest window", 8,
       {.physicalMemory = 16384 * kMiB, .openFiles = 1024, .openFilesInUse = 8},
       {8, int64_t{8192} * kMiB, 1024 - 8 - 16 - 8 * 3, 8 * 16}},
      {"256 MiB: what the process, a reserve and the stacks leave", 8,
       {.addressSpace = 256 * kMiB, .addressSpaceInUse = 40 * kMiB, .physicalMemory = 16384 * kMiB,
        .openFiles = 1024, .openFilesInUse = 8},
       {8, int64_t{256 - 40 - 64 - 8 * 4} * kMiB, 1024 - 8 - 16 - 8 * 3, 256 - 40 - 64 - 8 * 4}},
      {"1 GiB with three further heaps: what they reserve is not the images'", 8,
       {.addressSpace = 1024 * kMiB, .addressSpaceInUse = 40 * kMiB, .heapReserve = 192 * kMiB,
        .physicalMemory = 16384 * kMiB, .openFiles = 1024, .openFilesInUse = 8},
       {8, int64_t{1024 - 40 - 192 - 64 - 8 * 4} * kMiB, 1024 - 8 - 16 - 8 * 3, 8 * 16}},
      {"96 MiB: room for fewer threads", 8,
       {.addressSpace = 96 * kMiB, .addressSpaceInUse = 8 * kMiB, .openFiles = 1024, .openFilesInUse = 8},
       {2, int64_t{96 - 8 - 64 - 2 * 4} * kMiB, 1024 - 8 - 16 - 2 * 3, 96 - 8 - 64 - 2 * 4}},
      {"no room at all: one thread, files one by one", 8,
       {.addressSpace = 64 * kMiB, .addressSpaceInUse = 40 * kMiB, .openFiles = 1024, .openFilesInUse = 8},
       {1, 0, 1024 - 8 - 16 - 3, 2}},
      {"64 open files: fewer threads, the rest for waiting files", 8,
       {.physicalMemory = 2 * kMiB, .openFiles = 64, .openFilesInUse = 10},
       {6, int64_t{1} * kMiB, 64 - 10 - 16 - 6 * 3, 6 * 2}},
      {"20 open files: one thread, every image waits in memory", 0,
       {.physicalMemory = 2 * kMiB, .openFiles = 20, .openFilesInUse = 10},
       {1, int64_t{1} * kMiB, 0, 2}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const RunLimits fitted = FitRunLimits(row.jobs, row.limits);
    EXPECT_EQ(fitted.threads, row.expected.threads);
    EXPECT_EQ(fitted.memoryBytes, row.expected.memoryBytes);
    EXPECT_EQ(fitted.descriptors, row.expected.descriptors);
    EXPECT_EQ(fitted.window, row.expected.window);
  }
}

class FlightBudgetTest : public ::testing::Test {
 protected:
  FlightBudgetTest() { control_.Begin(); }
  RunControl control_;
  // Members are built before the constructor body runs, so budget_, with 2 threads, 100 bytes and
  // 10 descriptors, already exists when Begin is called on control_.
  FlightBudget budget_{{.threads = 2, .memoryBytes = 100, .descriptors = 10}, control_};
};

TEST_F(FlightBudgetTest, MemoryIsSharedAndAFileTooLargeForAllOfItGoesAlone) {
  FlightBudget::Grant first = budget_.Admit(0, 60, 0);
  FlightBudget::Grant second;
  // Index 1 asking for 60 is refused while 60 of the 100 are held; asking for 40 fits exactly.
  EXPECT_FALSE(budget_.TryChange(second, 1, 60, 0));
  EXPECT_TRUE(budget_.TryChange(second, 1, 40, 0));
  first.Release();
  second.Release();
  FlightBudget::Grant huge = budget_.Admit(2, 500, 0);  // nothing else holds any
  EXPECT_EQ(huge.memory(), 500);
  // While the 500-byte grant holds more than the whole budget, even 1 byte is refused; once it
  // keeps 0, all 100 are free again.
  EXPECT_FALSE(budget_.TryChange(first, 3, 1, 0));
  huge.KeepMemory(0);
  EXPECT_TRUE(budget_.TryChange(first, 3, 100, 0));
}

// Later files wait for the descriptors that commits give back; the oldest file never
// waits: it takes what is free and keeps the rest of its images in memory.
TEST_F(FlightBudgetTest, TheOldestFileNeverWaitsForDescriptors) {
  FlightBudget::Grant early = budget_.Admit(1, 0, 8);
  FlightBudget::Grant later;
  // File 1 holds 8 of the 10 descriptors, so file 2's 4 do not fit and TryChange refuses; file 0,
  // the oldest, is given the 2 free ones at once.
  EXPECT_FALSE(budget_.TryChange(later, 2, 0, 4));
  const FlightBudget::Grant oldest = budget_.Admit(0, 0, 4);
  EXPECT_EQ(oldest.descriptors(), 2);
  std::atomic<int64_t> got{-1};
  // Admit blocks here until SetOldest runs and file 1's release leaves 8 descriptors free, enough
  // for the 4 asked.
  std::thread waiting([&] { got = budget_.Admit(2, 0, 4).descriptors(); });
  budget_.SetOldest(1);
  early.Release();  // file 1 committed
  waiting.join();
  EXPECT_EQ(got, 4);
}

TEST_F(FlightBudgetTest, ACancelledRunEndsTheWait) {
  const FlightBudget::Grant held = budget_.Admit(0, 100, 10);
  // With all the memory and descriptors held, this Admit waits until RequestCancel and then
  // returns a grant marked cancelled.
  std::thread waiting([&] { EXPECT_TRUE(budget_.Admit(1, 100, 1).cancelled()); });
  control_.RequestCancel();
  waiting.join();
}

}  // namespace
}  // namespace tolvane
