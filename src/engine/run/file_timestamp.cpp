/*
 * Sets a written output's access and modification times according to the plan's File Timestamp
 * choice, leaving them untouched for Current.
 */
#include "engine/run/file_timestamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/clock.h"

namespace tolvane {

void ApplyFileTimestamp(const NamingOptions& naming, const std::string& inputPath, int folder,
                        const std::string& name) {
  timespec times[2];
  switch (naming.timestamp) {
    case FileTimestamp::Original: {
      struct stat input {};
      // If the input cannot be stat'ed, the output keeps the time it was written with.
      if (stat(inputPath.c_str(), &input) != 0) return;
      // Both times take the input's modification time in whole seconds, and the nanoseconds are
      // dropped.
      times[0] = times[1] = timespec{input.st_mtim.tv_sec, 0};
      break;
    }
    case FileTimestamp::Custom:
      times[0] = times[1] = timespec{LocalSecondsToTime(naming.customTimestamp), 0};
      break;
    case FileTimestamp::Current:
      return;
  }
  // The name is resolved inside the open folder, and a link at that name is changed itself instead
  // of its target.
  utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace tolvane
