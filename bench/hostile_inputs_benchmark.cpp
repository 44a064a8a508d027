// The hostile-inputs benchmark: the files of tests/support/hostile_inputs.h (a flood of
// languages, a group naming one large icon 15 times, 65 535 groups, 65 535 frames) and
// a set of memory bombs, run through the program as a user runs it. It prints what each
// took and the goal lines, met or not:
//   - the language-flood library of 65 535 groups refused or converted in under 2 s;
//   - a stop request (SIGTERM) honoured within 100 ms in it;
//   - 8 copies of the 15-times library at --jobs=0 under 300 MB peak without a limit;
//   - every bomb that --jobs=1 converts under 256 MiB of address space converted at
//     --jobs=0 and --jobs=64 under the same limit (and with 64 descriptors besides);
//   - runs of ordinary icons under 1 GiB and 4 GiB of address space keep 0.8 of the
//     images per second of runs without a limit;
// and, as figures, how soon a stop ends the runs of the other hostile files (their
// outputs taken back included), the peak memory of the bomb runs, and the images per
// second under 256 MiB, where there is room for one heap only.
//
//   hostile_inputs_benchmark PROGRAM [work folder]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_corpus.h"
#include "support/hostile_inputs.h"
#include "support/icon_writer.h"
#include "support/image_fixtures.h"
#include "support/pe_writer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tolvane::testing;

constexpr rlim_t kMiB = rlim_t{1} << 20;
constexpr int kBenchIcons = 2000;
constexpr int kImagesPerBenchIcon = 7;
constexpr int kSpeedRounds = 5;

struct Limits {
  std::optional<rlim_t> addressSpace{};
  std::optional<rlim_t> openFiles{};
};

struct Ran {
  int exitCode = -1;       // 128 + N for signal N
  double seconds = 0;      // from the start, or from the stop request when one was sent
  double peakMegabytes = 0;
  std::string errors;      // standard error
};

// Runs PROGRAM with `arguments` under `limits`, standard output discarded; with
// `stopAfter`, sends SIGTERM that long after the start and times the exit from then.
Ran Run(const std::string& program, const std::vector<std::string>& arguments, const Limits& limits,
        std::optional<std::chrono::milliseconds> stopAfter = std::nullopt) {
  const fs::path errors = fs::temp_directory_path() / ("hostile-bench-" + std::to_string(getpid()));
  std::fflush(nullptr);  // the child's streams must not write what this one printed
  const auto begin = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (limits.addressSpace) {
      const rlimit limit{*limits.addressSpace, *limits.addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (limits.openFiles) {
      const rlimit limit{*limits.openFiles, *limits.openFiles};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (!freopen("/dev/null", "w", stdout) || !freopen(errors.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Ran ran;
  auto timedFrom = begin;
  int status = 0;
  rusage usage{};
  if (stopAfter) {
    std::this_thread::sleep_for(*stopAfter);
    if (waitpid(child, &status, WNOHANG) == 0) {
      timedFrom = Clock::now();
      kill(child, SIGTERM);
    } else {
      ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      ran.seconds = -1;  // ended before the stop request
      return ran;
    }
  }
  wait4(child, &status, 0, &usage);
  ran.seconds = std::chrono::duration<double>(Clock::now() - timedFrom).count();
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  ran.errors = text.str();
  fs::remove(errors);
  return ran;
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void Fresh(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

void PrintGoal(const std::string& goal, bool met) {
  std::printf("goal %-74s %s\n", goal.c_str(), met ? "met" : "NOT MET");
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The files of a run that failed, by the "tolvane: PATH: REASON" lines of standard error.
std::set<std::string> Failed(const std::string& errors, const std::vector<fs::path>& inputs) {
  std::set<std::string> failed;
  for (const fs::path& input : inputs)
    if (errors.find("tolvane: " + input.string() + ": ") != std::string::npos)
      failed.insert(input.filename().string());
  return failed;
}

BitmapEntrySpec Large(int seed) {
  return {.width = 1024, .height = 1024, .bpp = 32, .pixel = [seed](int x, int y) {
            return Rgba{static_cast<uint8_t>(x + seed), static_cast<uint8_t>(y * seed), 90, 255};
          }};
}

// The memory bombs: the hostile files, libraries and icons of many large images, next to
// ordinary icons.
std::vector<fs::path> WriteBombs(const fs::path& folder) {
  const std::string repeated = RepeatedIconLibrary();
  Write(folder / "repeated-a.dll", repeated);
  Write(folder / "repeated-b.dll", repeated);
  Write(folder / "language-flood.dll", LanguageFloodLibrary());
  Write(folder / "many-groups.dll", ManyGroupLibrary());
  Write(folder / "many-frames.ani", ManyFrameCursor());
  // Fourteen distinct 1024-pixel images: 59 MB, an icon as large as may be read.
  std::vector<BitmapEntrySpec> fourteen;
  for (int i = 0; i < 14; ++i) fourteen.push_back(Large(i + 1));
  Write(folder / "fourteen-large.ico", IconOf(fourteen));
  // A library whose one group holds 15 distinct 1024-pixel icons.
  PeContents distinct;
  std::vector<BitmapEntrySpec> fifteen;
  for (int i = 0; i < 15; ++i) fifteen.push_back(Large(i + 20));
  AddIconGroup(distinct, {1}, IconOf(fifteen), 1);
  Write(folder / "fifteen-large.dll", WritePe(distinct).bytes);
  // 64 PNG images of 1024 pixels: 64 Mi pixels to decode, a small file.
  IconSpec pngs;
  std::vector<std::string> encoded;
  for (int i = 0; i < 4; ++i)
    encoded.push_back(PngEntryData(MakeImage(1024, 1024, 32, Rgba{static_cast<uint8_t>(60 * i), 80, 200, 255})));
  for (int i = 0; i < 64; ++i) pngs.entries.push_back({encoded[i % 4], 0, 0, 32});
  Write(folder / "sixty-four-png.ico", IconBytes(pngs));
  for (int i = 0; i < 4; ++i)
    Write(folder / ("ordinary-" + std::to_string(i) + ".ico"), tolvane::bench::MakeBenchIcon(i));
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(folder)) inputs.push_back(entry.path());
  std::ranges::sort(inputs);
  return inputs;
}

void HostileFiles(const std::string& program, const fs::path& work) {
  const fs::path in = work / "hostile";
  const std::map<std::string, std::string> files = {
      {"language-flood.dll", LanguageFloodLibrary()},
      {"repeated-icon.dll", RepeatedIconLibrary()},
      {"many-groups.dll", ManyGroupLibrary()},
      {"many-frames.ani", ManyFrameCursor()},
  };
  for (const auto& [name, bytes] : files) Write(in / name, bytes);
  const fs::path out = work / "out";
  std::printf("Hostile files, converted to png with the default settings (%s):\n",
              "Max Images 4096");
  double floodSeconds = 0;
  for (const auto& [name, bytes] : files) {
    Fresh(out);
    const Ran ran = Run(program, {"-q", "-i", (in / name).string(), "-o", out.string() + "/", "-c", "png"}, {});
    if (name == "language-flood.dll") floodSeconds = ran.seconds;
    std::printf("  %-20s %5.1f MB  %6.2f s  exit %d  %3.0f MB peak  %s\n", name.c_str(),
                static_cast<double>(bytes.size()) / 1e6, ran.seconds, ran.exitCode, ran.peakMegabytes,
                ran.exitCode == 0 ? "converted" : FirstLine(ran.errors).c_str());
  }
  PrintGoal("the language-flood library refused or converted in under 2 s", floodSeconds < 2.0);

  std::printf("Stop requests (SIGTERM), from the signal to the program's end, outputs taken back:\n");
  double floodWorst = 0;
  for (const auto& [name, bytes] : files) {
    const bool flood = name == "language-flood.dll";
    const std::vector<int> delays = flood ? std::vector<int>{10, 30, 60} : std::vector<int>{100, 400, 1000, 2000};
    std::string figures;
    for (const int delay : delays) {
      Fresh(out);
      const Ran ran = Run(program,
                          {"-q", "-i", (in / name).string(), "-o", out.string() + "/", "-c", "png",
                           "--max-images=65535"},
                          {}, std::chrono::milliseconds(delay));
      char figure[96];
      if (ran.seconds < 0) std::snprintf(figure, sizeof figure, "  at %d ms: ended first", delay);
      else std::snprintf(figure, sizeof figure, "  at %d ms: %.0f ms", delay, ran.seconds * 1000);
      figures += figure;
      if (flood && ran.seconds > floodWorst) floodWorst = ran.seconds;
    }
    std::printf("  %-20s%s\n", name.c_str(), figures.c_str());
  }
  PrintGoal("a stop request honoured within 100 ms in the language-flood library", floodWorst < 0.1);

  // Eight copies at once, without a limit.
  const fs::path copies = work / "copies";
  Fresh(copies);
  for (int i = 0; i < 8; ++i) Write(copies / ("repeated-" + std::to_string(i) + ".dll"), files.at("repeated-icon.dll"));
  Fresh(out);
  const Ran eight = Run(program, {"-q", "-i", copies.string() + "/", "-o", out.string() + "/", "-c", "png", "--jobs=0"}, {});
  std::printf("8 copies of the 15-times library at --jobs=0, no limit: %.2f s, %.0f MB peak, exit %d\n",
              eight.seconds, eight.peakMegabytes, eight.exitCode);
  PrintGoal("8 copies of the 15-times library at --jobs=0 under 300 MB peak", eight.exitCode == 0 && eight.peakMegabytes < 300);
}

void Bombs(const std::string& program, const fs::path& work) {
  const fs::path in = work / "bombs";
  Fresh(in);
  const std::vector<fs::path> inputs = WriteBombs(in);
  const fs::path out = work / "out";
  const std::pair<const char*, Limits> capped[] = {
      {"256 MiB", {.addressSpace = 256 * kMiB}},
      {"256 MiB and 64 descriptors", {.addressSpace = 256 * kMiB, .openFiles = 64}},
  };
  for (const auto& [label, limits] : capped) {
    std::printf("The bomb set (%zu files) under %s:\n", inputs.size(), label);
    std::set<std::string> oneJob;
    bool same = true;
    for (const char* jobs : {"--jobs=1", "--jobs=0", "--jobs=64"}) {
      Fresh(out);
      const Ran ran = Run(program, {"-q", "-i", in.string() + "/", "-o", out.string() + "/", "-c", "png", jobs}, limits);
      const std::set<std::string> failed = Failed(ran.errors, inputs);
      std::set<std::string> converted;
      for (const fs::path& input : inputs)
        if (!failed.contains(input.filename().string())) converted.insert(input.filename().string());
      std::string names;
      for (const std::string& name : failed) names += " " + name;
      std::printf("  %-9s %6.2f s  %3.0f MB peak  %zu converted; failed:%s\n", jobs, ran.seconds,
                  ran.peakMegabytes, converted.size(), names.c_str());
      if (std::string(jobs) == "--jobs=1") oneJob = converted;
      else same = same && std::ranges::includes(converted, oneJob);
    }
    PrintGoal(std::string("every bomb --jobs=1 converts, --jobs=0 and 64 convert (") + label + ")", same);
  }
}

// Images per second of ordinary icons at --jobs=0, medians of interleaved rounds.
void CappedSpeed(const std::string& program, const fs::path& work) {
  const fs::path corpus = work / "corpus";
  tolvane::bench::MakeBenchCorpus(corpus.string(), kBenchIcons);
  const fs::path out = work / "out";
  const std::pair<const char*, Limits> runs[] = {{"no limit", {}},
                                                 {"256 MiB", {.addressSpace = 256 * kMiB}},
                                                 {"1 GiB", {.addressSpace = 1024 * kMiB}},
                                                 {"4 GiB", {.addressSpace = 4096 * kMiB}}};
  std::map<std::string, std::vector<double>> rates;
  for (int round = 0; round < kSpeedRounds; ++round)
    for (const auto& [label, limits] : runs) {
      Fresh(out);
      const Ran ran = Run(program, {"-q", "-i", corpus.string() + "/", "-o", out.string() + "/", "-c", "png", "--jobs=0"}, limits);
      rates[label].push_back(kBenchIcons * kImagesPerBenchIcon / ran.seconds);
    }
  const auto median = [](std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
  };
  const double free = median(rates["no limit"]);
  std::printf("Ordinary icons to png at --jobs=0 (%d icons of %d images, medians of %d rounds):\n",
              kBenchIcons, kImagesPerBenchIcon, kSpeedRounds);
  for (const auto& [label, limits] : runs) {
    const double rate = median(rates[label]);
    std::printf("  %-9s %8.0f images/s  %.2f x the rate without a limit\n", label, rate, rate / free);
  }
  // 256 MiB leaves no room for a second heap: its figure is what one heap gives.
  const double least = std::min(median(rates["1 GiB"]), median(rates["4 GiB"])) / free;
  PrintGoal("runs under 1 GiB and 4 GiB keep most (0.8) of the speed without a limit", least >= 0.8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: hostile_inputs_benchmark PROGRAM [work folder]\n");
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path work =
      fs::absolute(argc == 3 ? fs::path(argv[2]) : fs::temp_directory_path() / "tolvane-hostile-bench");
  fs::create_directories(work);
  HostileFiles(program, work);
  Bombs(program, work);
  CappedSpeed(program, work);
  fs::remove_all(work / "out");
  return 0;
}
