/*
 * Runs a blocking fetch on a worker thread while a local event loop keeps the windows painted; the
 * window is disabled and the cursor shows busy until the fetch ends, and both are put back on
 * either path.
 */
#include "ui/online/background_fetch.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <system_error>
#include <thread>

namespace tolvane {

std::string FetchWhileRepainting(QWidget* window, const std::string& address,
                                 const std::string& userAgent, const FetchLimits& limits) {
  const bool wasEnabled = window && window->isEnabled();
  if (wasEnabled) window->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);

  std::string text;
  QEventLoop loop;
  try {
    std::thread worker([&] {
      text = FetchSmallText(address, userAgent, limits);
      // Queued, so the quit runs on the interface thread; if the fetch ends before exec starts,
      // the posted quit still ends the loop at once.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
  } catch (const std::system_error&) {
    // No thread to be had: wait here, as briefly as the limits allow.
    text = FetchSmallText(address, userAgent, limits);
  }

  QApplication::restoreOverrideCursor();
  if (wasEnabled) window->setEnabled(true);
  return text;
}

}  // namespace tolvane
