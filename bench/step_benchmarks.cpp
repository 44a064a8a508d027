// Micro-benchmarks of the per-file work: reading and checking an icon, and converting
// one icon file to PNG through the whole chain.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_corpus.h"
#include "engine/conversion_worker.h"
#include "engine/convert_file.h"
#include "engine/icon_file.h"

namespace {

void BM_CheckAndDecodeIcon(benchmark::State& state) {
  const std::string bytes = tolvane::bench::MakeBenchIcon(1);
  for (auto _ : state) {
    std::optional<tolvane::IconFile> icon = tolvane::IconFile::FromBytes(bytes);
    for (int i = 0; i < icon->ImageCount(); ++i) benchmark::DoNotOptimize(icon->DecodeImage(i));
  }
}
BENCHMARK(BM_CheckAndDecodeIcon);

void BM_ConvertIconToPng(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "tolvane-step-bench";
  std::filesystem::create_directories(folder);
  const std::string input = (folder / "icon.ico").string();
  std::ofstream(input, std::ios::binary) << tolvane::bench::MakeBenchIcon(2);
  tolvane::Settings settings;
  tolvane::ResetSettings(settings, true);
  tolvane::ConversionRun run;
  tolvane::SelectOutputFormat(run, settings, "png");
  run.description.outputFolder = folder.string() + "/";
  for (auto _ : state) {
    tolvane::FileContext file{.settings = settings, .run = run.description, .counters = run.counters,
                              .inputPath = input};
    benchmark::DoNotOptimize(tolvane::ConvertFile(file));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConvertIconToPng);

}  // namespace
