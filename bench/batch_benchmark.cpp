// The batch benchmark: a generated corpus of multi-image icons converted with the default
// settings, side by side in interleaved rounds (every contender once per round, medians
// of the rounds): tolvane with --jobs=0 and --jobs=1, a bare loop of FreeImage calls on
// every core, and the peers on every core where they are installed: a Pillow process
// pool, `xargs -P` over icotool (png only) and GraphicsMagick's `gm batch` split per
// core, each doing the same work (png stored without compression, jpeg at quality 95
// without chroma subsampling). It prints images per second, the ratios and whether the
// goal lines are met. Then the latency of one file: the engine converting one icon,
// against the bare loop converting it, in this process.
//
//   batch_benchmark PROGRAM [corpus folder] [icon count] [rounds] [formats, e.g. png,jpg]
//                   [an earlier build of the program, for the png --jobs=1 goal]
//   batch_benchmark --bare THREADS EXTENSION OUTPUT-FOLDER ICON...   (one bare run)
#include <FreeImage.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_corpus.h"
#include "engine/run/conversion_worker.h"
#include "engine/input/input_import.h"
#include "platform/allocator_tuning.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The least FreeImage needs to do the same work: open, lock, clone, save, with the one
// conversion a format cannot do without (JPEG takes no alpha channel; GIF takes at most
// 8 bits, and FreeImage leaves a 7-byte stub for a deeper image). The images of
// `icon` go into `folder` (ending in "/") under the names the program gives them with
// its default settings: the icon's name with the image number, "icon[1].png".
size_t ConvertBare(const std::string& icon, const std::string& folder,
                   const std::string& extension) {
  const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(("x." + extension).c_str());
  const int flags = extension == "png" ? PNG_Z_NO_COMPRESSION
                    : extension == "jpg" ? 95 | JPEG_SUBSAMPLING_444
                                         : 0;
  const std::string stem = fs::path(icon).stem().string();
  size_t images = 0;
  FIMULTIBITMAP* container = FreeImage_OpenMultiBitmap(FIF_ICO, icon.c_str(), FALSE, TRUE, TRUE, 0);
  if (!container) return 0;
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
    if (extension == "gif" && FreeImage_GetBPP(copy) > 8) {
      FIBITMAP* rgb = FreeImage_ConvertTo24Bits(copy);
      FreeImage_Unload(copy);
      copy = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
      FreeImage_Unload(rgb);
      if (!copy) continue;
    }
    const std::string path = folder + stem + "[" + std::to_string(page + 1) + "]." + extension;
    images += FreeImage_Save(format, copy, path.c_str(), flags) ? 1 : 0;
    FreeImage_Unload(copy);
  }
  FreeImage_CloseMultiBitmap(container, 0);
  return images;
}

// The bare loop over `icons` on `threads` threads, each taking every n-th icon. The
// outputs go below `out` in the folders the program makes when it keeps the input's
// subfolders: one named as each icon's folder, so that both write as many files into
// as many folders.
int RunBare(int threads, const std::string& extension, const std::string& out,
            const std::vector<std::string>& icons) {
  std::vector<std::string> folders;
  for (const std::string& icon : icons) {
    folders.push_back(out + fs::path(icon).parent_path().filename().string() + "/");
    fs::create_directories(folders.back());
  }
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (size_t i = static_cast<size_t>(t); i < icons.size(); i += static_cast<size_t>(threads))
        ConvertBare(icons[i], folders[i], extension);
    });
  }
  for (std::thread& thread : pool) thread.join();
  return 0;
}

struct Measure {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double peakMegabytes = 0;
};

// Runs `commands` side by side, with stdout to /dev/null: the wall time until the last
// one ends, the processor time of them all and the largest peak memory of one.
Measure RunProcesses(const std::vector<std::vector<std::string>>& commands) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto begin = Clock::now();
  std::vector<pid_t> started;
  for (const std::vector<std::string>& arguments : commands) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", argv[0]);
      std::exit(1);
    }
    started.push_back(pid);
  }
  posix_spawn_file_actions_destroy(&actions);
  Measure measure;
  const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  for (const pid_t pid : started) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    measure.cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    measure.peakMegabytes =
        std::max(measure.peakMegabytes, static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  measure.wallSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return measure;
}

size_t CountFiles(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

// One contender of a format's table: its processes, and what its rounds measured.
struct Contender {
  Contender(std::string name, std::vector<std::vector<std::string>> processes)
      : label(std::move(name)), commands(std::move(processes)) {}

  std::string label;
  std::vector<std::vector<std::string>> commands;  // empty: not installed
  std::vector<double> walls;
  double peakMegabytes = 0;
  size_t images = 0;
};

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// `rounds` rounds, each running every installed contender once into an empty folder,
// so that a machine whose speed drifts slows them all alike.
void RunRounds(int rounds, const std::string& scratch, std::vector<Contender>& contenders) {
  for (int round = 0; round < rounds; ++round) {
    for (Contender& contender : contenders) {
      if (contender.commands.empty()) continue;
      fs::remove_all(scratch);
      fs::create_directories(scratch);
      const Measure measure = RunProcesses(contender.commands);
      contender.walls.push_back(measure.wallSeconds);
      contender.peakMegabytes = std::max(contender.peakMegabytes, measure.peakMegabytes);
      contender.images = CountFiles(scratch);
    }
  }
}

double ImagesPerSecond(const Contender& contender) {
  return contender.walls.empty() ? 0 : static_cast<double>(contender.images) / Median(contender.walls);
}

// The full path of `program` in $PATH, or nothing.
std::string OnPath(const std::string& program) {
  std::stringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string path = folder + "/" + program;
    if (!folder.empty() && access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// GraphicsMagick's batch runs over `icons`: one `gm batch` per core, each reading a
// command file (in `folder`) with its share of the icons. The images go into `out` as
// FOLDER_NAME-N.EXT after each icon's folder and name, so that no two collide.
std::vector<std::vector<std::string>> PeerCommands(const std::string& gm,
                                                   const std::string& extension,
                                                   const std::vector<std::string>& icons,
                                                   const std::string& out, unsigned processes,
                                                   const std::string& folder) {
  const std::string options = extension == "png"   ? " -quality 1"  // zlib level 0, as ours
                              : extension == "jpg" ? " -quality 95 -sampling-factor 1x1"
                                                   : "";
  fs::create_directories(folder);
  std::vector<std::vector<std::string>> commands;
  std::vector<std::ofstream> files;
  for (unsigned p = 0; p < processes; ++p) {
    const std::string file = folder + "/batch" + std::to_string(p);
    files.emplace_back(file);
    commands.push_back({gm, "batch", "-stop-on-error", "off", file});
  }
  for (size_t i = 0; i < icons.size(); ++i) {
    const fs::path icon(icons[i]);
    const std::string name = icon.parent_path().filename().string() + "_" + icon.stem().string();
    files[i % processes] << "convert \"" << icons[i] << "\"" << options << " +adjoin \"" << out
                         << name << "-%d." << extension << "\"\n";
  }
  return commands;
}

// A Pillow process pool of `processes` converting every image of every icon.
constexpr const char* kPillowPool = R"(import os, sys
from multiprocessing import Pool
from PIL import Image
extension, out, icons = sys.argv[2], sys.argv[3], sys.argv[4:]
def convert(i):
    with Image.open(icons[i]) as icon:
        for n, size in enumerate(sorted(icon.info.get("sizes", [icon.size]))):
            image = icon.ico.getimage(size)
            name = os.path.join(out, "%d-%d.%s" % (i, n, extension))
            if extension == "png": image.save(name, compress_level=0)
            elif extension == "jpg": image.convert("RGB").save(name, quality=95, subsampling=0)
            else: image.save(name)
with Pool(int(sys.argv[1])) as pool: pool.map(convert, range(len(icons)), chunksize=16)
)";

bool PillowInstalled(const std::string& python) {
  if (python.empty()) return false;
  const std::string check = python + " -c 'import PIL' 2>/dev/null";
  return std::system(check.c_str()) == 0;
}

// icotool extracting every image as PNG, `xargs -P` running one per core.
std::vector<std::string> IcotoolCommand(const std::string& icotool, const std::vector<std::string>& icons,
                                        const std::string& out, unsigned processes,
                                        const std::string& folder) {
  fs::create_directories(folder);
  const std::string list = folder + "/icons";
  std::ofstream file(list);
  for (const std::string& icon : icons) file << icon << "\n";
  return {OnPath("xargs"), "-a", list, "-d", "\n", "-P", std::to_string(processes), "-n", "32",
          icotool, "-x", "-o", out};
}

// Wall and processor time (of every thread of this process) of `work`.
struct Times {
  double wall = 0;
  double cpu = 0;
};

template <typename Work>
Times Timed(Work work) {
  const auto cpuNow = [] {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  };
  const double cpu = cpuNow();
  const auto begin = Clock::now();
  work();
  return {std::chrono::duration<double>(Clock::now() - begin).count(), cpuNow() - cpu};
}

// The engine on a one-file list, as the console runs it: plan, start, join.
void ConvertWithEngine(const std::string& icon, const std::string& out) {
  tolvane::Settings settings;
  tolvane::ResetSettings(settings, true);
  settings.conversionJobs = 1;
  tolvane::ConversionRun run;
  tolvane::ResetRunState(run, "/");
  tolvane::AddInputFile(run, icon);
  run.plan = tolvane::PlanConversion(settings, {.outputFolder = out, .outputExtension = "png"}).plan;
  tolvane::StartRun(run).join();
}

// One line of a format's table: images per second and the ratio to `reference`.
void PrintRow(const std::string& format, const Contender& contender, double reference) {
  if (contender.commands.empty()) {
    std::printf("%-5s %-28s %12s\n", format.c_str(), contender.label.c_str(), "not installed");
    return;
  }
  const double rate = ImagesPerSecond(contender);
  std::printf("%-5s %-28s %12.0f %8zu %9.3f %8.0f %10.2f\n", format.c_str(), contender.label.c_str(),
              rate, contender.images, Median(contender.walls), contender.peakMegabytes,
              reference > 0 ? rate / reference : 0.0);
}

// A goal line: what was asked, the figure, met or not.
void PrintGoal(const std::string& format, const std::string& goal, double figure, double wanted) {
  std::printf("%-5s goal %-40s %6.2f x  %s\n", format.c_str(), goal.c_str(), figure,
              figure >= wanted ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  tolvane::TuneAllocatorForImages();
  if (argc > 4 && std::string(argv[1]) == "--bare")
    return RunBare(std::stoi(argv[2]), argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [corpus] [icons] [rounds] [formats] [earlier PROGRAM]\n",
                 argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const std::string corpus = argc > 2 ? argv[2] : (fs::temp_directory_path() / "tolvane-bench-corpus").string();
  const int count = argc > 3 ? std::stoi(argv[3]) : 2000;
  const int rounds = argc > 4 ? std::stoi(argv[4]) : 3;
  std::vector<std::string> formats;
  std::stringstream list(argc > 5 ? argv[5] : "png,jpg,bmp,tiff,gif");
  for (std::string format; std::getline(list, format, ',');) formats.push_back(format);
  const std::string earlier = argc > 6 ? argv[6] : "";
  const std::vector<std::string> icons = tolvane::bench::MakeBenchCorpus(corpus, count);
  const std::string scratch = (fs::temp_directory_path() / "tolvane-bench-out").string() + "/";
  const unsigned cores = std::thread::hardware_concurrency();
  const std::string gm = OnPath("gm");
  const std::string icotool = OnPath("icotool");
  const std::string python = OnPath("python3");
  const bool pillow = PillowInstalled(python);
  const std::string peerFolder = (fs::temp_directory_path() / "tolvane-bench-peer").string();
  // The peers run one process per core, so their own threads stay at one each.
  setenv("OMP_NUM_THREADS", "1", 1);
  const std::string threads = std::to_string(cores);

  std::printf("%d icons of 7 images below %s, %u cores, medians of %d interleaved rounds\n",
              count, corpus.c_str(), cores, rounds);
  std::printf("%-5s %-28s %12s %8s %9s %8s %10s\n", "fmt", "run", "images/s", "images",
              "wall s", "peak MB", "/bare all");
  for (const std::string& extension : formats) {
    const auto withIcons = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.end(), icons.begin(), icons.end());
      return std::vector<std::vector<std::string>>{arguments};
    };
    const auto ours = [&](const std::string& binary, const std::string& jobs) {
      return std::vector<std::vector<std::string>>{
          {binary, "-q", "-i", corpus, "-o", scratch, "-c", extension, "--jobs=" + jobs}};
    };
    std::vector<Contender> contenders = {
        {"tolvane --jobs=0", ours(program, "0")},
        {"tolvane --jobs=1", ours(program, "1")},
        {"bare FreeImage, " + threads + " threads",
         withIcons({argv[0], "--bare", threads, extension, scratch})},
        {"Pillow pool x" + threads,
         pillow ? withIcons({python, "-c", kPillowPool, threads, extension, scratch})
                : std::vector<std::vector<std::string>>{}},
        {"xargs -P" + threads + " icotool",
         !icotool.empty() && extension == "png"
             ? std::vector<std::vector<std::string>>{IcotoolCommand(icotool, icons, scratch, cores, peerFolder)}
             : std::vector<std::vector<std::string>>{}},
        {"gm batch x" + threads,
         gm.empty() ? std::vector<std::vector<std::string>>{}
                    : PeerCommands(gm, extension, icons, scratch, cores, peerFolder)},
    };
    if (!earlier.empty()) contenders.push_back({"earlier tolvane --jobs=1", ours(earlier, "1")});
    RunRounds(rounds, scratch, contenders);
    const double bare = ImagesPerSecond(contenders[2]);
    for (const Contender& contender : contenders) PrintRow(extension, contender, bare);
    // icotool writes png only; the others are peers of every format.
    double fastestPeer = 0;
    for (size_t i = 3; i < 6; ++i) fastestPeer = std::max(fastestPeer, ImagesPerSecond(contenders[i]));
    const double jobsAll = ImagesPerSecond(contenders[0]);
    if (extension == "png" || extension == "jpg" || extension == "bmp") {
      if (fastestPeer > 0) PrintGoal(extension, "--jobs=0 / fastest peer, at least 3", jobsAll / fastestPeer, 3.0);
      else std::printf("%-5s goal --jobs=0 / fastest peer: no peer installed, not measured\n", extension.c_str());
    }
    PrintGoal(extension, "--jobs=0 / bare FreeImage loop, at least 1", jobsAll / bare, 1.0);
    if (extension == "png" && !earlier.empty())
      PrintGoal(extension, "--jobs=1 / earlier --jobs=1, at least 1.4",
                ImagesPerSecond(contenders[1]) / ImagesPerSecond(contenders.back()), 1.4);
  }
  fs::remove_all(peerFolder);

  // One file, many times, each into an empty folder, the two taking turns; the medians.
  std::vector<double> engineWall, engineCpu, loopWall, loopCpu;
  const auto fresh = [&] {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  };
  for (int i = 0; i < 200; ++i) {
    fresh();
    const Times engine = Timed([&] { ConvertWithEngine(icons.front(), scratch); });
    fresh();
    const Times loop = Timed([&] { ConvertBare(icons.front(), scratch, "png"); });
    engineWall.push_back(engine.wall);
    engineCpu.push_back(engine.cpu);
    loopWall.push_back(loop.wall);
    loopCpu.push_back(loop.cpu);
  }
  std::printf("one file (7 images) to png, median of 200: engine --jobs=1 %.2f ms wall %.2f ms "
              "cpu, bare loop %.2f ms wall %.2f ms cpu, ratio %.2f wall %.2f cpu\n",
              Median(engineWall) * 1e3, Median(engineCpu) * 1e3, Median(loopWall) * 1e3,
              Median(loopCpu) * 1e3, Median(engineWall) / Median(loopWall),
              Median(engineCpu) / Median(loopCpu));
  fs::remove_all(scratch);
  return 0;
}
