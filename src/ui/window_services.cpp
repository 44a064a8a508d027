#include "ui/window_services.h"

#include "engine/conversion_worker.h"
#include "platform/open_document.h"

namespace tolvane {

ProgramServices::ProgramServices()
    : services_{.messages = messages_,
                .fileDialogs = fileDialogs_,
                .openDocument = [](const std::string& target) { return OpenDocument(target); },
                .startConversion = [](ConversionRun& run, const Settings&) {
                  return StartRun(run);
                }} {}

}  // namespace tolvane
