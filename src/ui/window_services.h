// What the main window reaches outside itself: message boxes, file choosers, the
// desktop's document handler and the start of the conversion worker. The program
// passes the real ones; tests pass scripted doubles.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "engine/run/conversion_run.h"
#include "settings/settings.h"
#include "ui/document_opener.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"

namespace tolvane {

struct WindowServices {
  MessageBoxes& messages;
  FileDialogs& fileDialogs;
  // Hands a path, web address or mail link to the desktop and returns at once; the
  // outcome reaches the callback later, on the interface thread.
  std::function<void(const std::string&, DocumentOpened)> openDocument;
  // Resets the progress block, sets the running flag and starts the conversion worker on
  // the run's plan (the settings it was planned from are passed along).
  std::function<std::thread(ConversionRun&, const Settings&)> startConversion;
};

// The services of the running program: Qt's boxes and choosers, OpenDocument on a
// thread of its own (document_opener.h) and StartRun.
class ProgramServices {
 public:
  ProgramServices();
  WindowServices& services() { return services_; }

 private:
  QtMessageBoxes messages_;
  QtFileDialogs fileDialogs_;
  DocumentOpener opener_;
  WindowServices services_;
};

}  // namespace tolvane
