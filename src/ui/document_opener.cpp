#include "ui/document_opener.h"

#include <QMetaObject>

namespace tolvane {

DocumentOpener::~DocumentOpener() {
  for (HandOver& handOver : handOvers_) handOver.thread.join();
}

void DocumentOpener::Open(const std::string& target, DocumentOpened opened) {
  JoinEnded();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, target, opened = std::move(opened), ended] {
    const DocumentOpening opening = OpenDocument(target);
    // Queued to this object, whose destructor waits for this thread: the call never
    // reaches an object that is gone.
    QMetaObject::invokeMethod(
        this, [opened, opening] { if (opened) opened(opening); }, Qt::QueuedConnection);
    ended->store(true);
  });
  handOvers_.push_back({std::move(thread), std::move(ended)});
}

void DocumentOpener::JoinEnded() {
  std::erase_if(handOvers_, [](HandOver& handOver) {
    if (!handOver.ended->load()) return false;
    handOver.thread.join();
    return true;
  });
}

}  // namespace tolvane
