// The state of a batch run, shared by the side that starts it (console or window)
// and the worker thread that converts, imports or exports.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/input_list.h"
#include "settings/settings.h"

namespace tolvane {

class WatermarkFont;
class WatermarkPicture;

// What the starter fixes before a conversion worker starts; unchanged during the run.
struct RunDescription {
  std::string outputFolder;     // always ends in "/"
  std::string outputExtension;  // lower case, one of the output formats
  int32_t formatId = 0;         // FreeImage format or DevIL image type
  int32_t outputDepth = 0;      // the format's depth setting; 0 is automatic
  bool automaticDepth = false;
  int32_t saveFlags = 0;
  // The loaded watermark font and picture, when the run stamps a text or a picture.
  std::shared_ptr<const WatermarkFont> watermarkFont;
  std::shared_ptr<const WatermarkPicture> watermarkPicture;
};

// Numbers used in output names and watermark texts. They move on only after a
// converted file, and the sequence number keeps counting across runs.
struct NameCounters {
  int32_t randomNumber = 1;    // 1 to 99999
  int32_t sequenceNumber = 1;
};

// Everything one file's conversion reads and writes.
struct FileContext {
  const Settings& settings;
  const RunDescription& run;
  const NameCounters& counters;
  std::string inputPath{};
  std::string subfolder{};    // empty, or relative and ending in "/"
  int32_t sourceDepth = 0;    // bits per pixel of the image as decoded
  int32_t outputDepth = 0;    // depth of the saved image (the automatic choice included)
  int32_t outputWidth = 0;
  int32_t outputHeight = 0;
  std::string outputPath{};   // without the image-number tag
  std::string tempPath{};     // a throw-away name in the folder of the output
  std::vector<std::string> writtenPaths{};  // every file saved, image-number tags included
};

// The progress block, read and written under the run's lock.
struct Progress {
  int32_t index = 0;         // files started so far; the current file has this number
  std::string file;          // full path of the current file
  int64_t lastDurationMs = 0;
  int32_t doneCount = 0;     // files converted (or added, for imports), set at the end
};

struct ConversionRun {
  RunDescription description;
  NameCounters counters;

  std::string programFolder;  // folder of the program file, ending in "/"
  std::string baseFolder;     // base folder of the last folder import, ending in "/"
  std::string inputKind;      // input kind named on the console
  std::string currentInputPath;
  bool consoleFlag = false;
  std::string modeMarker;     // "DEBUG", "T" (screenshot mode) or empty

  InputList inputList;
  std::vector<std::string> acceptedExtensions;

  std::mutex lock;
  Progress progress;
  std::atomic<bool> running{false};
  // While set, the worker waits before its next file (the window asks whether to stop).
  bool paused = false;
  std::condition_variable pauseChanged;
};

}  // namespace tolvane
