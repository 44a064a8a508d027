#include "ui/window_services.h"

#include <cstdio>

#include "engine/conversion_worker.h"
#include "platform/open_document.h"

namespace tolvane {

ProgramServices::ProgramServices()
    : services_{.messages = messages_,
                .fileDialogs = fileDialogs_,
                .openDocument = [](const std::string& target) { return OpenDocument(target); },
                .startConversion = [](ConversionRun& run, const Settings& settings) {
                  return StartRun(run, settings, stdout);
                }} {}

}  // namespace tolvane
