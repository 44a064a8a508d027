// Runs under an address-space limit, each in a child process whose address space is
// capped: the run fits its concurrency to the limit and converts what fits, and running
// out of memory fails the one file that needed it while the rest of the batch converts.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/run/conversion_worker.h"
#include "engine/input/input_import.h"
#include "platform/allocator_tuning.h"
#include "support/hostile_inputs.h"
#include "support/icon_writer.h"
#include "support/pe_writer.h"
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

// Keeps only a line per file: the observer runs inside the capped address space.
class Reasons : public RunObserver {
 public:
  void FileDone(const FileOutcome& outcome) override {
    text += (outcome.converted ? std::string("converted") : outcome.reason) + "\n";
  }
  std::string text;
};

// Converts every icon below `in` into `out` as `extension` with `jobs` render threads, in
// a child process whose address space `cap` limits (given what it uses when it starts);
// the outcome of each file, a line each.
std::string ConvertUnderCap(const std::string& in, const std::string& out, int32_t jobs,
                            const std::function<rlim_t(rlim_t inUse)>& cap,
                            const std::string& extension = "png") {
  const testing::TempDir scratch;
  std::filesystem::create_directories(out);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{cap(AddressSpaceInUse()), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    TuneAllocatorForImages();  // as the program does when it starts
    Settings settings;
    ResetSettings(settings, true);
    settings.conversionJobs = jobs;
    ConversionRun run;
    ResetRunState(run, "/");
    run.baseFolder = in;
    StartImport(run, FolderImportWorker).join();
    run.plan = PlanConversion(settings, {.outputFolder = out, .outputExtension = extension}).plan;
    Reasons reasons;
    StartRun(run, &reasons).join();
    std::ofstream(scratch / "reasons") << reasons.text;
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  return testing::ReadFile(scratch / "reasons");
}

class MemoryLimits : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
#endif
  }
  testing::TempDir dir_;
};

// Icons as they come: 16 to 48 pixels as 32-bit bitmaps and 256 pixels as PNG, on every
// core under 256 MiB of address space, convert as they do without a limit.
TEST_F(MemoryLimits, OrdinaryIconsOnEveryCoreFitIn256MiB) {
  for (int i = 0; i < 48; ++i) {
    const auto pixel = [i](int x, int y) {
      return testing::Rgba{static_cast<uint8_t>(x * 3 + i), static_cast<uint8_t>(y * 5), 90, 255};
    };
    std::vector<testing::IconEntry> entries;
    for (int side : {16, 24, 32, 48}) {
      const testing::BitmapEntrySpec bitmap{.width = side, .height = side, .bpp = 32, .pixel = pixel};
      entries.push_back({testing::BitmapEntryData(bitmap), side, side, 32});
    }
    entries.push_back({testing::PngEntryData(testing::MakeImage(256, 256, 32, pixel(i, i))), 0, 0, 32});
    testing::WriteFile(dir_ / ("in/" + std::to_string(i % 4) + "/" + std::to_string(i) + ".ico"),
                       testing::IconBytes({.entries = entries}));
  }
  std::string all;
  for (int i = 0; i < 48; ++i) all += "converted\n";
  EXPECT_EQ(ConvertUnderCap(dir_ / "in/", dir_ / "capped/", 0, [](rlim_t) { return rlim_t{256} << 20; }), all);
  EXPECT_EQ(ConvertUnderCap(dir_ / "in/", dir_ / "free/", 1, [](rlim_t) { return RLIM_INFINITY; }), all);
  const std::vector<std::string> names = testing::NamesIn(dir_ / "free/0/");
  EXPECT_EQ(testing::NamesIn(dir_ / "capped/0/"), names);
  for (const std::string& name : names)
    EXPECT_EQ(testing::ReadFile(dir_ / ("capped/0/" + name)), testing::ReadFile(dir_ / ("free/0/" + name)))
        << name;
}

// A library of thousands of icon groups, larger than a quarter of the cap, converts
// every image on every core: its groups are read one at a time.
TEST_F(MemoryLimits, AProgramOfThousandsOfGroupsFitsIn256MiB) {
  constexpr int kGroups = 2600;
  testing::PeContents contents;
  for (int group = 1; group <= kGroups; ++group) {
    const auto colour = static_cast<uint8_t>(group);
    const testing::BitmapEntrySpec image{
        .width = 80, .height = 80, .bpp = 32, .pixel = [colour](int x, int) {
          return testing::Rgba{colour, static_cast<uint8_t>(x), 40, 255};
        }};
    testing::AddIconGroup(contents, {static_cast<uint16_t>(group)}, testing::IconOf({image}),
                          static_cast<uint16_t>(group));
  }
  const std::string program = testing::WritePe(contents).bytes;
  contents = {};
  ASSERT_GT(program.size(), size_t{64} << 20);
  testing::WriteFile(dir_ / "in/shell.dll", program);
  EXPECT_EQ(ConvertUnderCap(dir_ / "in/", dir_ / "out/", 0, [](rlim_t) { return rlim_t{256} << 20; }),
            "converted\n");
  EXPECT_EQ(testing::NamesIn(dir_ / "out/").size(), static_cast<size_t>(kGroups));
}

// Two libraries whose group names one 1024-pixel icon 15 times, beside ordinary icons:
// each file is admitted by what its group and its images take, so every job count
// converts what one job converts.
TEST_F(MemoryLimits, WhatOneJobConvertsEveryJobCountConvertsIn256MiB) {
  const std::string library = testing::RepeatedIconLibrary();
  testing::WriteFile(dir_ / "in/a.dll", library);
  testing::WriteFile(dir_ / "in/b.dll", library);
  for (const std::string name : {"c.ico", "d.ico"}) testing::WriteFile(dir_ / ("in/" + name), testing::IconOf({{}}));
  const auto cap = [](rlim_t) { return rlim_t{256} << 20; };
  const std::string one = ConvertUnderCap(dir_ / "in/", dir_ / "jobs1/", 1, cap, "bmp");
  EXPECT_EQ(one, "converted\nconverted\nconverted\nconverted\n");
  for (const int32_t jobs : {0, 64}) {
    SCOPED_TRACE(jobs);
    const std::string out = dir_ / ("jobs" + std::to_string(jobs) + "/");
    EXPECT_EQ(ConvertUnderCap(dir_ / "in/", out, jobs, cap, "bmp"), one);
    EXPECT_EQ(testing::NamesIn(out).size(), 2u * 15 + 2);
  }
}

TEST_F(MemoryLimits, AFileThatRunsOutOfMemoryFailsAloneAndTheBatchGoesOn) {
  // Fourteen distinct 1024 x 1024 images: a file of about 59 MB, within the size an
  // icon may have, whose checked copy does not fit beside it under the cap.
  std::vector<testing::BitmapEntrySpec> large;
  for (int i = 0; i < 14; ++i)
    large.push_back({.width = 1024, .height = 1024, .bpp = 32, .pixel = [i](int x, int y) {
                       return testing::Rgba{static_cast<uint8_t>(x + i), static_cast<uint8_t>(y), 9,
                                            255};
                     }});
  testing::WriteFile(dir_ / "in/a-large.ico", testing::IconOf(large));
  large.clear();
  testing::WriteFile(dir_ / "in/b-small.ico", testing::IconOf({{}}));
  EXPECT_EQ(ConvertUnderCap(dir_ / "in/", dir_ / "out/", 0,
                            [](rlim_t inUse) { return inUse + (rlim_t{96} << 20); }),
            "not enough memory\nconverted\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out/b-small.png"));
}

}  // namespace
}  // namespace tolvane
