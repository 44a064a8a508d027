/*
 * Fills the WindowServices table from ProgramServices' own members: its message boxes and file
 * choosers by reference, document opening through opener_, and StartRun for conversions, with the
 * settings left unused.
 */
#include "ui/window_services.h"

#include "engine/run/conversion_worker.h"

namespace tolvane {

ProgramServices::ProgramServices()
    : services_{.messages = messages_,
                .fileDialogs = fileDialogs_,
                .openDocument =
                    [this](const std::string& target, DocumentOpened opened) {
                      opener_.Open(target, std::move(opened));
                    },
                .startConversion = [](ConversionRun& run, const Settings&) {
                  return StartRun(run);
                }} {}

}  // namespace tolvane
