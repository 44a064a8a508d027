// Hands documents to the desktop off the interface thread: OpenDocument waits for the
// handler, which must never freeze the window.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/open_document.h"

namespace tolvane {

// Hears, on the interface thread, what became of a document handed to the desktop.
using DocumentOpened = std::function<void(const DocumentOpening&)>;

class DocumentOpener : public QObject {
 public:
  DocumentOpener() = default;
  // Waits for the hand-overs still under way; each waits for its handler at most
  // kHandlerPatience. Their outcomes are no longer told.
  ~DocumentOpener() override;

  // Runs OpenDocument(target) on a thread of its own; `opened` then runs on the thread
  // of this object once the event loop gets to it.
  void Open(const std::string& target, DocumentOpened opened);

 private:
  struct HandOver {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  void JoinEnded();

  std::vector<HandOver> handOvers_;
};

}  // namespace tolvane
