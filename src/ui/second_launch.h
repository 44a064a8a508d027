// The window's side of a second start: the files that "tolvane FILE..." hands over
// (platform/window_handover.h) are added to the running window, which comes to the
// front.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "platform/window_handover.h"

namespace tolvane {

class MainWindow;

class SecondLaunchReceiver : public QObject {
 public:
  // Listens on `socketPath` for as long as this object lives; when it cannot (see
  // HandoverListener::Start), a warning line on standard error says why and second
  // starts report that a copy runs.
  SecondLaunchReceiver(MainWindow& window, const std::string& socketPath);
  ~SecondLaunchReceiver() override;

  // Takes the paths of one hand-over: brings the window to the front and, once no
  // dialog is open, imports the folders as dropped ones are and adds the files as named
  // ones (by content, AddNamedFile). Files that cannot be added (missing, no regular
  // file, empty, no icon) are named in one warning, each with its reason.
  void Receive(std::vector<std::string> paths);

 private:
  void Deliver();
  void ReportProblems(const std::vector<std::string>& problems);

  MainWindow& window_;
  std::vector<std::string> waiting_;
  bool deliveryPlanned_ = false;
  std::unique_ptr<HandoverListener> listener_;
};

}  // namespace tolvane
