// Micro-benchmarks of the per-file work: reading and checking an icon, and rendering
// one icon file to PNG through the whole chain.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_corpus.h"
#include "engine/run/conversion_worker.h"
#include "engine/run/render_file.h"
#include "engine/input/icon_file.h"

namespace {

// The icon bytes are built once, outside the timed loop, so that each iteration times only the
// check in FromBytes and the decoding of every image in the icon. DoNotOptimize keeps each decoded
// image from being thrown away unused.
void BM_CheckAndDecodeIcon(benchmark::State& state) {
  const std::string bytes = tolvane::bench::MakeBenchIcon(1);
  for (auto _ : state) {
    tolvane::Checked<tolvane::IconFile> icon = tolvane::IconFile::FromBytes(bytes);
    for (int i = 0; i < icon->ImageCount(); ++i) benchmark::DoNotOptimize(icon->DecodeImage(i));
  }
}
BENCHMARK(BM_CheckAndDecodeIcon);

void BM_RenderIconToPng(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "tolvane-step-bench";
  std::filesystem::create_directories(folder);
  const std::string input = (folder / "icon.ico").string();
  std::ofstream(input, std::ios::binary) << tolvane::bench::MakeBenchIcon(2);
  tolvane::Settings settings;
  tolvane::ResetSettings(settings, true);
  // The icon file is written and the conversion is planned once, before the loop, so that each
  // iteration times only RenderFile of that file. The folder is removed only after every iteration
  // has run.
  const auto plan =
      tolvane::PlanConversion(settings, {.outputFolder = folder.string() + "/", .outputExtension = "png"})
          .plan;
  for (auto _ : state) benchmark::DoNotOptimize(tolvane::RenderFile(*plan, {.entry = {input, ""}}));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RenderIconToPng);

}  // namespace
