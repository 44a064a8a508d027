// SIGTERM and SIGHUP (a desktop session ending, a service manager stopping us) reach
// the windowed face as an event instead of ending the process at once, so that it can
// close the way the Exit command does and keep the settings.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tolvane {

// While it exists, SIGTERM and SIGHUP call `onSignal` from the event loop of the
// thread that made it, also one that was held back (blocked) until it was made: it
// unblocks both in that thread. One at a time; the destructor gives both signals back
// their default action.
class TerminationSignals : public QObject {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the signals could not be caught; they then end the process as before.
  bool Active() const { return notifier_ != nullptr; }

 private:
  // Catches both signals through a pipe the event loop watches.
  void Listen();

  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tolvane
