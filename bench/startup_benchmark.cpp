// Start-up benchmark: how long the console face takes to start and end, side by side
// with a program that only initialises FreeImage (startup_baseline, built beside this
// benchmark). The commands run in turn, A B A B ..., so that a machine that speeds up
// or slows down during the run changes both alike; the figures are medians.
//
//   startup_benchmark TOLVANE ICON [runs]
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
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
  double wallMs;
  double cpuMs;  // user and system time of the child
};

// Runs `argv` once with its output thrown away.
Sample RunOnce(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto begin = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
    std::fprintf(stderr, "startup_benchmark: cannot start %s\n", pointers[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "startup_benchmark: %s failed\n", argv[0].c_str());
    std::exit(1);
  }
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {wall, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Comparison {
  std::string label;
  std::vector<std::string> command;
  std::vector<std::string> yardstick;
};

void Compare(const Comparison& comparison, int runs) {
  for (int warmUp = 0; warmUp < 2; ++warmUp) {
    RunOnce(comparison.command);
    RunOnce(comparison.yardstick);
  }
  std::vector<double> wallA, cpuA, wallB, cpuB, ratios;
  for (int i = 0; i < runs; ++i) {
    const Sample a = RunOnce(comparison.command);
    const Sample b = RunOnce(comparison.yardstick);
    wallA.push_back(a.wallMs);
    cpuA.push_back(a.cpuMs);
    wallB.push_back(b.wallMs);
    cpuB.push_back(b.cpuMs);
    ratios.push_back(a.wallMs / b.wallMs);
  }
  std::printf("%-34s %8.1f ms %8.1f ms   %8.1f ms %8.1f ms   %6.2f\n", comparison.label.c_str(),
              Median(wallA), Median(cpuA), Median(wallB), Median(cpuB), Median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_benchmark TOLVANE ICON [runs]\n");
    return 2;
  }
  const std::string tolvane = argv[1];
  const std::string icon = fs::absolute(argv[2]).string();
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 41;
  const std::string baseline = (fs::canonical("/proc/self/exe").parent_path() / "startup_baseline").string();

  // Its own lock folder and output folders, away from any running copy.
  const fs::path work = fs::temp_directory_path() / ("tolvane-startup-" + std::to_string(getpid()));
  fs::create_directories(work / "runtime");
  fs::permissions(work / "runtime", fs::perms::owner_all);
  fs::create_directories(work / "out");
  fs::create_directories(work / "bare");
  setenv("XDG_RUNTIME_DIR", (work / "runtime").c_str(), 1);

  std::printf("Start-up, %d runs each, medians (wall and processor time); the last column is\n"
              "the median of the paired wall-time ratios, the goal is 1.5 or less.\n\n", runs);
  std::printf("%-34s %11s %11s   %11s %11s   %6s\n", "command (against FreeImage alone)", "wall",
              "cpu", "yardstick", "cpu", "ratio");
  const std::vector<std::string> freeImageOnly = {baseline};
  Compare({"tolvane --version", {tolvane, "--version"}, freeImageOnly}, runs);
  Compare({"tolvane, one icon to png",
           {tolvane, "-i", icon, "-o", (work / "out").string(), "-c", "png", "-q"},
           freeImageOnly},
          runs);
  Compare({"  (the same against bare FreeImage)",
           {tolvane, "-i", icon, "-o", (work / "out").string(), "-c", "png", "-q"},
           {baseline, icon, (work / "bare").string()}},
          runs);
  fs::remove_all(work);
  return 0;
}
