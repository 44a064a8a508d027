// A console run gives the same outcome whatever number of files it converts at once:
// the same files under the same names with the same bytes and time stamps, the same
// lines on both streams and the same exit code.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console_sandbox.h"
#include "support/icon_writer.h"

namespace tolvane::testing {
namespace {

// A 48 × 48 image whose pixels differ from file to file.
BitmapEntrySpec Varied(int seed, int side = 48) {
  return {.width = side, .height = side, .bpp = 32, .pixel = [seed](int x, int y) {
            return Rgba{static_cast<uint8_t>(x * 5 + seed * 13), static_cast<uint8_t>(y * 5 + seed),
                        static_cast<uint8_t>(seed * 29), 255};
          }};
}

// Every file below `folder` with its bytes and modification time.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : TreeOf(folder)) {
    if (name.ends_with("/")) {
      files[name] = "";
      continue;
    }
    struct stat info {};
    stat((folder + name).c_str(), &info);
    files[name] = std::to_string(info.st_mtime) + "|" + ReadFile(folder + name);
  }
  return files;
}

struct Outcome {
  RunOutcome run;
  std::map<std::string, std::string> files;
};

class JobsTest : public ::testing::Test {
 protected:
  // A mixed batch below in/: plain icons in subfolders, multi-image icons, names that
  // differ only in letter case, files that are no icons, and an icon whose middle
  // image is broken, spread so that failures come early and late.
  void SetUp() override {
    BitmapEntrySpec broken = Varied(99);
    broken.compression = 1;
    sandbox_.Write("in/0broken.ico", "not an icon at all");
    for (int i = 0; i < 30; ++i) {
      const std::string folder = "in/s" + std::to_string(i % 4) + "/";
      std::vector<BitmapEntrySpec> images = {Varied(i)};
      if (i % 5 == 0) images.push_back(Varied(i + 100, 32));
      sandbox_.Write(folder + "icon" + std::to_string(i) + ".ico", IconOf(images));
    }
    sandbox_.Write("in/s1/ICON3.ico", IconOf({Varied(300)}));
    sandbox_.Write("in/s2/half.ico", IconOf({Varied(7), broken, Varied(8)}));
    sandbox_.Write("in/s3/zz.ico", std::string("\0\0\1\0\1\0", 6));
    const timespec old[2] = {{1'500'000'000, 0}, {1'500'000'000, 0}};
    for (const std::string& name : TreeOf(sandbox_ / "in"))
      utimensat(AT_FDCWD, (sandbox_ / ("in/" + name)).c_str(), old, 0);
  }

  // `output` without its line that begins with `label`.
  static std::string WithoutEcho(const std::string& output, const std::string& label) {
    std::string kept;
    for (const std::string& line : SplitLines(output))
      if (!line.starts_with(label)) kept += line + "\n";
    return kept;
  }

  // Runs with `--jobs=jobs` into a fresh out/ and keeps what it wrote.
  Outcome Convert(std::vector<std::string> options, const std::string& jobs) {
    std::filesystem::remove_all(sandbox_ / "out");
    std::filesystem::create_directories(sandbox_ / "out");
    options.push_back("--jobs=" + jobs);
    Outcome outcome{sandbox_.Run(options), Snapshot(sandbox_ / "out/")};
    return outcome;
  }

  void ExpectSameForEveryJobs(const std::vector<std::string>& options) {
    const Outcome one = Convert(options, "1");
    EXPECT_GT(one.files.size(), 30u);
    for (const std::string jobs : {"0", "4"}) {
      SCOPED_TRACE("--jobs=" + jobs);
      const Outcome many = Convert(options, jobs);
      EXPECT_EQ(many.run.exitCode, one.run.exitCode);
      // The echo names the setting itself; the rest is the same line for line.
      EXPECT_EQ(WithoutEcho(many.run.output, "Jobs: "), WithoutEcho(one.run.output, "Jobs: "));
      EXPECT_EQ(many.run.errors, one.run.errors);
      EXPECT_TRUE(many.files == one.files) << "the written files differ";
    }
  }

  ConsoleSandbox sandbox_;
};

TEST_F(JobsTest, SequenceNumbersInTheMaskAndTheWatermarkTagsAndSubfolders) {
  ExpectSameForEveryJobs({"-d", "-i", "in", "-o", "out", "-c", "png",
                          "--filename-mask=%filename%_%n%_%width%.%ext%",
                          "--file-timestamp=original", "--wm-text=n%n%", "--wm-font=DejaVu Sans",
                          "--wm-font-size=9", "--wm-text-position=topleft",
                          "--wm-text-x-offset=0", "--wm-text-y-offset=0"});
}

TEST_F(JobsTest, CollisionsAndAWatermarkThatCountsAfterFailures) {
  ExpectSameForEveryJobs({"-i", "in", "-o", "out", "-c", "bmp", "--no-subfolders",
                          "--filename-mask=%filename[l]%.%ext%", "--ico-frame-loading=last",
                          "--file-timestamp=custom", "--file-timestamp-custom=1600000000",
                          "--wm-text=%n%", "--wm-font=DejaVu Sans", "--wm-font-size=9",
                          "--wm-text-position=topleft", "--wm-text-x-offset=0",
                          "--wm-text-y-offset=0"});
}

}  // namespace
}  // namespace tolvane::testing
