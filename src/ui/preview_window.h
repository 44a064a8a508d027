// The preview window: one input file's images beside what the conversion with the
// current settings makes of them. It stays open beside the main window (it is not
// modal), renders on a thread of its own and renders again when the settings, the
// output format or the output folder change.
#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/input/input_list.h"
#include "engine/core/run_control.h"
#include "ui/preview_render.h"

class QGridLayout;
class QLabel;
class QScrollArea;

namespace tolvane {

class MainWindow;

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  // A top-level window over `main`, hidden until a file is shown.
  explicit PreviewWindow(MainWindow& main);
  // Waits for a render under way, which gives up at its next image.
  ~PreviewWindow() override;

  // Shows the window with the preview of `entry`, the row at `index` of the input list;
  // the first time beside the main window. `bringToFront` also raises and activates it
  // (not when it follows the list's selection, which keeps the keyboard in the list).
  void ShowFile(const InputEntry& entry, size_t index, bool bringToFront = true);
  // The file shown.
  const InputEntry& File() const { return entry_; }
  // Renders the file shown again, with the main window's settings, output folder and
  // output format as they are now.
  void Refresh();

  // Whether a render is under way; its result shows once the event loop delivers it.
  bool Rendering() const { return rendering_; }
  // What the window shows: the last rendered preview, and the line above the pictures
  // (the file's failure, a setting that keeps the run from starting, or "Rendering...").
  const FilePreview& Shown() const { return shown_; }
  QString Message() const;
  // The line with the file's path and what it is converted to.
  QString Heading() const;
  // The picture labels, per image: the icon's, then the conversion's (null where an
  // image is not converted or does not read).
  std::vector<std::pair<QLabel*, QLabel*>> Pictures() const { return pictures_; }

 private:
  void StopRender();
  void Rendered(uint64_t generation, const std::shared_ptr<FilePreview>& preview);
  void ShowPreview();
  // The line above the pictures; hidden while empty.
  void SetMessage(const QString& text);
  // The pictures of one image and their captions in rows `row` and `row` + 1.
  void AddImageRow(const PreviewImage& image, QGridLayout& grid, int row);
  // The text of group "Preview" under `key`, its placeholders filled.
  QString Text(std::string_view key, std::string_view a1 = {}, std::string_view a2 = {},
               std::string_view a3 = {}, std::string_view a4 = {}) const;

  MainWindow& main_;
  InputEntry entry_{};
  size_t index_ = 0;
  std::string extension_;  // output format and folder of the plan rendered last
  std::string folder_;

  std::thread worker_;
  RunControl control_;
  uint64_t generation_ = 0;
  bool rendering_ = false;
  bool placed_ = false;  // moved beside the main window once
  FilePreview shown_{};

  QLabel* heading_ = nullptr;
  QLabel* message_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  std::vector<std::pair<QLabel*, QLabel*>> pictures_;
};

}  // namespace tolvane
