// Converts a generated corpus of multi-image icons to png, jpg and bmp with default
// settings, once through tolvane's pipeline and once through a bare loop of FreeImage
// calls on the same files, and prints images per second for both and their ratio.
//
//   batch_benchmark [corpus folder] [icon count] [rounds]
#include <FreeImage.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_corpus.h"
#include "engine/conversion_worker.h"
#include "engine/input_import.h"
#include "platform/allocator_tuning.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

size_t CountFiles(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

// Our pipeline: import the corpus folder and convert it with the conversion worker.
double RunPipeline(const std::string& corpus, const std::string& out, std::string_view extension,
                   size_t& images) {
  tolvane::Settings settings;
  tolvane::ResetSettings(settings, true);
  tolvane::ConversionRun run;
  tolvane::ResetRunState(run, "/");
  run.baseFolder = corpus + "/";
  tolvane::StartImport(run, tolvane::FolderImportWorker).join();
  tolvane::SelectOutputFormat(run, settings, extension);
  run.description.outputFolder = out;
  const auto begin = Clock::now();
  tolvane::StartRun(run, settings, stdout).join();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  images = CountFiles(out);
  return seconds;
}

// The least FreeImage needs to do the same: open, lock, clone, save, with the one
// conversion a format cannot do without (JPEG takes no alpha channel).
double RunBareLoop(const std::vector<std::string>& icons, const std::string& out,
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
  const std::vector<std::string> icons = tolvane::bench::MakeBenchCorpus(corpus, count);
  const std::string scratch = (fs::temp_directory_path() / "tolvane-bench-out").string();

  std::printf("%d icons, 7 images each, best of %d rounds\n", count, rounds);
  std::printf("%-6s %14s %14s %8s\n", "format", "tolvane img/s", "bare img/s", "ratio");
  for (std::string_view extension : {"png", "jpg", "bmp"}) {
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
    std::printf("%-6.*s %14.0f %14.0f %8.3f\n", static_cast<int>(extension.size()), extension.data(),
                static_cast<double>(images[0]) / best[0], static_cast<double>(images[1]) / best[1],
                best[0] / best[1] * static_cast<double>(images[1]) / static_cast<double>(images[0]));
  }
  fs::remove_all(scratch);
  return 0;
}
