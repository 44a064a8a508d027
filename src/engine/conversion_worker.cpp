#include "engine/conversion_worker.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <random>

#include "engine/convert_file.h"
#include "engine/format_catalogue.h"
#include "engine/identify_file.h"
#include "platform/clock.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

constexpr int64_t kShortestReportedDurationMs = 1000;

int32_t DrawRandomNumber() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(1, 99999)(generator);
}

void PrintLine(std::FILE* console, std::string_view prefix, std::string_view text) {
  std::fprintf(console, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
               static_cast<int>(text.size()), text.data());
  std::fflush(console);
}

}  // namespace

void ResetRunState(ConversionRun& run, std::string programFolder) {
  run.programFolder = std::move(programFolder);
  run.consoleFlag = false;
  run.counters = NameCounters{DrawRandomNumber(), 1};
  run.inputKind.clear();
  run.currentInputPath.clear();
  run.baseFolder.clear();
  run.description = RunDescription{};
  run.inputList.Clear();
  run.acceptedExtensions = RebuildInputExtensions();
}

void SelectOutputFormat(ConversionRun& run, const Settings& settings, std::string_view extension) {
  RunDescription& description = run.description;
  const OutputFormat* format = FindOutputFormat(extension);
  description.outputExtension = std::string(extension);
  description.formatId = format ? format->id : 0;
  description.outputDepth = BitDepthSetting(settings, extension);
  description.saveFlags = SaveFlagsFor(extension, settings);
  description.automaticDepth = description.outputDepth == 0;
}

std::thread StartRun(ConversionRun& run, const Settings& settings, std::FILE* console) {
  {
    const std::lock_guard<std::mutex> guard(run.lock);
    run.progress = Progress{};
    run.running = true;
  }
  return std::thread(ConversionWorker, std::ref(run), std::cref(settings), console);
}

void RequestCancel(ConversionRun& run) {
  {
    const std::lock_guard<std::mutex> guard(run.lock);
    run.running = false;
  }
  run.pauseChanged.notify_all();
}

void SetPaused(ConversionRun& run, bool paused) {
  {
    const std::lock_guard<std::mutex> guard(run.lock);
    run.paused = paused;
  }
  run.pauseChanged.notify_all();
}

Progress ReadProgress(ConversionRun& run) {
  const std::lock_guard<std::mutex> guard(run.lock);
  return run.progress;
}

void ConversionWorker(ConversionRun& run, const Settings& settings, std::FILE* console) {
  const bool debug = run.consoleFlag && run.modeMarker == "DEBUG";
  int32_t started = 0;
  int32_t converted = 0;
  int64_t durationMs = 0;
  for (const InputEntry& entry : run.inputList.EntriesFrom(0)) {
    {
      std::unique_lock<std::mutex> guard(run.lock);
      run.pauseChanged.wait(guard, [&] { return !run.paused || !run.running; });
    }
    if (!run.running) break;
    ++started;
    run.currentInputPath = entry.path;
    {
      const std::lock_guard<std::mutex> guard(run.lock);
      run.progress.index = started;
      run.progress.file = entry.path;
      run.progress.lastDurationMs = durationMs;
    }
    if (settings.keepSubfolders)
      EnsureOutputSubfolder(run.description.outputFolder, entry.subfolder);
    if (debug) {
      PrintLine(console, "Processing: ", entry.path);
      PrintLine(console, "File Format: ", IdentifyFile(entry.path));
    }
    const auto begin = std::chrono::steady_clock::now();
    FileContext file{.settings = settings, .run = run.description, .counters = run.counters,
                     .inputPath = entry.path, .subfolder = entry.subfolder};
    if (ConvertFile(file)) {
      if (debug) PrintLine(console, "[OK] Saving As: ", file.outputPath);
      ++converted;
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - begin);
      durationMs = std::max<int64_t>(elapsed.count(), kShortestReportedDurationMs);
      run.counters.randomNumber = DrawRandomNumber();
      ++run.counters.sequenceNumber;
      for (const std::string& written : file.writtenPaths)
        ApplyFileTimestamp(settings, entry.path, written);
    } else {
      durationMs = 0;
      if (debug) PrintLine(console, "", "[ERROR] Unable to convert the file!");
    }
  }
  const std::lock_guard<std::mutex> guard(run.lock);
  run.progress.doneCount = converted;
}

void EnsureOutputSubfolder(const std::string& outputFolder, const std::string& subfolder) {
  if (subfolder.empty() || IsDirectory(outputFolder + subfolder)) return;
  std::string folder = outputFolder;
  size_t start = 0;
  while (start < subfolder.size()) {
    size_t end = subfolder.find_first_of("/\\", start);
    if (end == std::string::npos) end = subfolder.size();
    if (end > start) {
      folder.append(subfolder, start, end - start).push_back('/');
      if (!IsDirectory(folder)) mkdir(folder.c_str(), 0777);
    }
    start = end + 1;
  }
}

void ApplyFileTimestamp(const Settings& settings, const std::string& inputPath,
                        const std::string& outputPath) {
  timespec times[2];
  switch (settings.fileTimestamp) {
    case 1: {
      struct stat input {};
      if (stat(inputPath.c_str(), &input) != 0) return;
      times[0] = times[1] = timespec{input.st_mtim.tv_sec, 0};
      break;
    }
    case 2:
      times[0] = times[1] = timespec{LocalSecondsToTime(settings.customTimestamp), 0};
      break;
    default:
      return;
  }
  utimensat(AT_FDCWD, outputPath.c_str(), times, 0);
}

}  // namespace tolvane
