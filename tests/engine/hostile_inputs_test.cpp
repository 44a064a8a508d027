// The hostile inputs of support/hostile_inputs.h as a run meets them: refused with their
// reason or converted within the limits of one file, and given up at a stop request
// while they are read, rendered or committed. How fast each is refused or converted,
// and how soon a stop takes effect, is measured by bench/hostile_inputs_benchmark.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "engine/input/input_images.h"
#include "engine/input/input_import.h"
#include "engine/run/commit_file.h"
#include "engine/run/conversion_worker.h"
#include "engine/run/render_file.h"
#include "support/hostile_inputs.h"
#include "support/icon_writer.h"
#include "support/recording_observer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::LanguageFloodLibrary;
using testing::ManyFrameCursor;
using testing::ManyGroupLibrary;

// The most entries one directory of a resource tree lists, and one language more.
constexpr int kLanguages = 131071;

Checked<InputImages> Read(std::string bytes, const ReadingControl& reading = {}) {
  return InputImages::FromSource(std::make_shared<BytesInMemory>(std::move(bytes)), reading);
}

TEST(HostileInputs, AFloodOfLanguagesIsRefusedOnceItsFailedGroupsListTooManyImages) {
  // Each group fails on its last entry after 255 look-ups among the languages of icon
  // 1; what they list counts all the same.
  EXPECT_EQ(Read(LanguageFloodLibrary(256, kLanguages)).reason(),
            "its groups list more than 65535 images");
  const Checked<InputImages> fewer = Read(LanguageFloodLibrary(255, kLanguages));
  ASSERT_TRUE(fewer) << fewer.reason();
  ASSERT_EQ(fewer->ImageCount(), 255);
  EXPECT_EQ(fewer->Problem(254),
            "image 256 of icon group 255 names icon 2, which the program does not hold");
}

// Bytes that stop `control` after `allowed` reads, and count the reads after that; with
// `allowed` below 0 they never stop it and count every read (as a negative number).
class StoppingSource final : public ByteSource {
 public:
  StoppingSource(std::string bytes, RunControl& control, int allowed)
      : bytes_(std::move(bytes)), control_(control), allowed_(allowed) {}
  uint64_t Size() const override { return bytes_.Size(); }
  Checked<std::string> Read(uint64_t offset, size_t count) const override {
    if (allowed_ < 0) {
      --readsAfterStop;  // never stops: counts every read, negated
    } else {
      if (--allowed_ == 0) control_.RequestCancel();
      if (allowed_ < 0) ++readsAfterStop;
    }
    return bytes_.Read(offset, count);
  }
  mutable int readsAfterStop = 0;

 private:
  BytesInMemory bytes_;
  RunControl& control_;
  mutable int allowed_;
};

TEST(HostileInputs, AStopRequestEndsTheReadingWithinAGroupOrFrame) {
  const std::string files[] = {ManyGroupLibrary(3000), ManyFrameCursor(3000)};
  for (const std::string& file : files) {
    RunControl unstopped;
    unstopped.Begin();
    auto counting = std::make_shared<StoppingSource>(file, unstopped, -1);
    ASSERT_TRUE(InputImages::FromSource(counting, {.control = &unstopped}));
    const int reads = -counting->readsAfterStop;
    // In the walk of the tree or chunks, measuring the groups, or reading them.
    for (const int allowed : {reads / 10, reads / 2, reads * 9 / 10}) {
      SCOPED_TRACE(allowed);
      RunControl control;
      control.Begin();
      auto source = std::make_shared<StoppingSource>(file, control, allowed);
      EXPECT_EQ(InputImages::FromSource(source, {.control = &control}).reason(), kStopped);
      EXPECT_LE(source->readsAfterStop, 4);
    }
  }
}

class HostileRuns : public ::testing::Test {
 protected:
  HostileRuns() {
    ResetSettings(settings_, true);
    ResetRunState(run_, "/");
    std::filesystem::create_directories(out_);
  }

  std::shared_ptr<const ConversionPlan> Plan() const {
    return PlanConversion(settings_, {.outputFolder = out_, .outputExtension = "png"}).plan;
  }

  std::string Write(const std::string& name, const std::string& bytes) const {
    testing::WriteFile(dir_ / ("in/" + name), bytes);
    return dir_ / ("in/" + name);
  }

  testing::TempDir dir_;
  std::string out_ = dir_ / "out/";
  Settings settings_;
  ConversionRun run_;
};

TEST_F(HostileRuns, AFileOfMoreImagesThanOneFileMayWriteFailsBeforeAnythingIsWritten) {
  const std::string files[] = {Write("groups.dll", ManyGroupLibrary()),
                               Write("frames.ani", ManyFrameCursor())};
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    // Listed whole all the same.
    const Checked<InputImages> listed = InputImages::Open(path);
    ASSERT_TRUE(listed) << listed.reason();
    EXPECT_EQ(listed->ImageCount(), 65535);

    settings_.icoFrameLoading = static_cast<int32_t>(FrameLoading::All);
    RenderedFile all = RenderFile(*Plan(), {.entry = {path, ""}});
    EXPECT_EQ(all.failure, "it would write 65535 images, more than the 4096 one file may write");
    EXPECT_TRUE(all.images.empty());
    settings_.icoFrameLoading = static_cast<int32_t>(FrameLoading::Last);
    RenderedFile last = RenderFile(*Plan(), {.entry = {path, ""}});
    EXPECT_EQ(last.failure, "");
    ASSERT_EQ(last.images.size(), 1u);
    EXPECT_EQ(last.images[0].number, 65534);
  }
  EXPECT_TRUE(std::filesystem::is_empty(out_));
}

TEST_F(HostileRuns, AStopRequestBetweenImagesGivesTheFileUp) {
  const std::string path = Write("groups.dll", ManyGroupLibrary(40));
  RunControl control;
  control.Begin();
  int rendered = 0;
  const RenderedFile file = RenderFileInMemory(*Plan(), {.entry = {path, ""}, .control = &control},
                                               [&](RenderedImage&) {
                                                 if (++rendered == 3) control.RequestCancel();
                                               });
  EXPECT_EQ(rendered, 3);
  EXPECT_TRUE(file.stopped);
  EXPECT_EQ(file.failure, kStopped);
  EXPECT_TRUE(file.images.empty());
}

TEST_F(HostileRuns, AStopRequestWhileAFileTakesItsNamesTakesThemBackUnreported) {
  const std::string icon = Write("a.ico", testing::IconOf({{}}));
  const std::string library = Write("groups.dll", ManyGroupLibrary(200));
  const std::string last = Write("z.ico", testing::IconOf({{}}));
  for (const std::string& path : {icon, library, last}) ASSERT_TRUE(AddInputFile(run_, path));
  for (const int32_t jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    settings_.conversionJobs = jobs;
    run_.plan = Plan();
    std::atomic<int> named = 0;
    SetCommitHookForTesting([&](const std::string& path) {
      if (path.find("groups[") != std::string::npos && ++named == 50) RequestCancel(run_);
    });
    testing::RecordingObserver observer;
    StartRun(run_, &observer).join();
    SetCommitHookForTesting({});
    ASSERT_EQ(observer.outcomes.size(), 1u);
    EXPECT_TRUE(observer.outcomes[0].converted);
    EXPECT_TRUE(run_.failures.empty());
    EXPECT_EQ(ReadProgress(run_).doneCount, 1);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out_))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.png"});
  }
}

}  // namespace
}  // namespace tolvane
