// Converts a generated corpus of multi-image icons to png, jpg and bmp with default
// settings, once through tolvane's pipeline and once through a bare loop of FreeImage
// calls on the same files, and prints images per second for both and their ratio.
//
//   batch_benchmark [corpus folder] [icon count] [rounds] [formats, e.g. png,jpg,bmp]
#include <FreeImage.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_corpus.h"
#include "engine/conversion_worker.h"
#include "engine/input_import.h"
#include "platform/allocator_tuning.h"

namespace {

// Processor time of the whole process (the worker thread included): steadier than wall
// time on a machine that is doing other work too.
struct CpuClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<CpuClock>;
  static time_point now() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return time_point(duration(now.tv_sec * 1'000'000'000LL + now.tv_nsec));
  }
};
using Clock = CpuClock;
namespace fs = std::filesystem;

size_t CountFiles(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

// Our pipeline: import the corpus folder and convert it with the conversion worker.
[[gnu::noinline]] double RunPipeline(const std::string& corpus, const std::string& out, std::string_view extension,
                   size_t& images) {
  tolvane::Settings settings;
  tolvane::ResetSettings(settings, true);
  tolvane::ConversionRun run;
  tolvane::ResetRunState(run, "/");
  run.baseFolder = corpus + "/";
  tolvane::StartImport(run, tolvane::FolderImportWorker).join();
  run.plan = tolvane::PlanConversion(settings, {.outputFolder = out, .outputExtension = std::string(extension)}).plan;
  const auto begin = Clock::now();
  tolvane::StartRun(run).join();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  images = CountFiles(out);
  return seconds;
}

// The least FreeImage needs to do the same: open, lock, clone, save, with the one
// conversion a format cannot do without (JPEG takes no alpha channel).
[[gnu::noinline]] double RunBareLoop(const std::vector<std::string>& icons, const std::string& out,
                   std::string_view extension, size_t& images) {
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(("x." + std::string(extension)).c_str());
  const int flags = extension == "png" ? PNG_Z_NO_COMPRESSION : extension == "jpg" ? 95 | JPEG_SUBSAMPLING_444 : 0;
  images = 0;
  const auto begin = Clock::now();
  for (const std::string& icon : icons) {
    FIMULTIBITMAP* container = FreeImage_OpenMultiBitmap(FIF_ICO, icon.c_str(), FALSE, TRUE, TRUE, 0);
    if (!container) continue;
    for (int page = 0; page < FreeImage_GetPageCount(container); ++page) {
      FIBITMAP* locked = FreeImage_LockPage(container, page);
      if (!locked) continue;
      FIBITMAP* copy = FreeImage_Clone(locked);
      FreeImage_UnlockPage(container, locked, FALSE);
      if (extension == "jpg" && FreeImage_GetBPP(copy) != 24) {
        FIBITMAP* rgb = FreeImage_ConvertTo24Bits(copy);
        FreeImage_Unload(copy);
        copy = rgb;
      }
      const std::string path = out + std::to_string(images) + "." + std::string(extension);
      images += FreeImage_Save(format, copy, path.c_str(), flags) ? 1 : 0;
      FreeImage_Unload(copy);
    }
    FreeImage_CloseMultiBitmap(container, 0);
  }
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

}  // namespace

int main(int argc, char** argv) {
  tolvane::TuneAllocatorForImages();
  const std::string corpus = argc > 1 ? argv[1] : (fs::temp_directory_path() / "tolvane-bench-corpus").string();
  const int count = argc > 2 ? std::stoi(argv[2]) : 300;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
  std::vector<std::string> formats;
  std::stringstream list(argc > 4 ? argv[4] : "png,jpg,bmp");
  for (std::string format; std::getline(list, format, ',');) formats.push_back(format);
  const std::vector<std::string> icons = tolvane::bench::MakeBenchCorpus(corpus, count);
  const std::string scratch = (fs::temp_directory_path() / "tolvane-bench-out").string();

  std::printf("%d icons, 7 images each, best of %d rounds, processor time\n", count, rounds);
  std::printf("%-6s %14s %14s %8s\n", "format", "tolvane img/s", "bare img/s", "ratio");
  for (const std::string& extension : formats) {
    double best[2] = {1e9, 1e9};
    size_t images[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
      for (int which = 0; which < 2; ++which) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const double seconds = which == 0 ? RunPipeline(corpus, scratch + "/", extension, images[0])
                                          : RunBareLoop(icons, scratch + "/", extension, images[1]);
        best[which] = std::min(best[which], seconds);
      }
    }
    std::printf("%-6s %14.0f %14.0f %8.3f\n", extension.c_str(),
                static_cast<double>(images[0]) / best[0], static_cast<double>(images[1]) / best[1],
                best[0] / best[1] * static_cast<double>(images[1]) / static_cast<double>(images[0]));
  }
  fs::remove_all(scratch);
  return 0;
}
