// The system's file and folder choosers. They go through one small interface, so that
// tests can answer them with a scripted double.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

// One entry of a chooser's type list: its label and its name patterns ("*.ico").
struct FileFilter {
  std::string label;
  std::vector<std::string> patterns;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Files chosen to open, in the chooser's order; empty when cancelled. `start` is a
  // folder or a file path to begin with; the first filter is selected.
  virtual std::vector<std::string> OpenFiles(const std::string& title, const std::string& start,
                                             const std::vector<FileFilter>& filters) = 0;
  // One file to open; empty when cancelled.
  virtual std::string OpenFile(const std::string& title, const std::string& start,
                               const std::vector<FileFilter>& filters) = 0;
  // A file name to save to, as typed (no extension is added, no overwrite question is
  // asked); empty when cancelled.
  virtual std::string SaveFile(const std::string& title, const std::string& start,
                               const std::vector<FileFilter>& filters) = 0;
  // A folder; empty when cancelled.
  virtual std::string ChooseFolder(const std::string& title, const std::string& start) = 0;
};

// The choosers of Qt, owned by the window that is in front.
class QtFileDialogs : public FileDialogs {
 public:
  std::vector<std::string> OpenFiles(const std::string& title, const std::string& start,
                                     const std::vector<FileFilter>& filters) override;
  std::string OpenFile(const std::string& title, const std::string& start,
                       const std::vector<FileFilter>& filters) override;
  std::string SaveFile(const std::string& title, const std::string& start,
                       const std::vector<FileFilter>& filters) override;
  std::string ChooseFolder(const std::string& title, const std::string& start) override;
};

}  // namespace tolvane
