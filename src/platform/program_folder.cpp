/*
 * Reads the /proc/self/exe link for the running program's path and derives its folder and
 * extension-less name from that path, anew on every call.
 */
#include "platform/program_folder.h"

#include <unistd.h>

#include <vector>

namespace tolvane {

std::string ProgramPath() {
  std::vector<char> buffer(256);
  while (true) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink truncates without saying so, so a result that fills the buffer may be cut; the
    // buffer doubles from 256 up to 65536 before giving up.
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    if (buffer.size() >= 65536) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ProgramName() {
  const std::string path = ProgramPath();
  std::string name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace tolvane
