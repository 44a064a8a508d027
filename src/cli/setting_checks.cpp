#include "cli/setting_checks.h"

namespace tolvane {

std::string ConsoleErrorLine(PlanProblem problem, std::string_view extension) {
  const std::string name(extension);
  switch (problem) {
    case PlanProblem::None: return {};
    case PlanProblem::ConversionType: return "Error: Invalid conversion type";
    case PlanProblem::BitDepth: return "Error: Invalid " + name + "-bpp value";
    case PlanProblem::Quality: return "Error: Invalid " + name + "-quality value";
    case PlanProblem::Width: return "Error: Invalid width value";
    case PlanProblem::Height: return "Error: Invalid height value";
    case PlanProblem::Brightness: return "Error: Invalid brightness value";
    case PlanProblem::Contrast: return "Error: Invalid contrast value";
    case PlanProblem::Gamma: return "Error: Invalid gamma value";
    case PlanProblem::EmptyWatermarkImage:
    case PlanProblem::WatermarkImage: return "Error: Invalid watermark image";
    case PlanProblem::WatermarkFont: return "Error: Invalid watermark font";
    case PlanProblem::Jobs: return "Error: Invalid jobs value";
    case PlanProblem::FilenameMask: return "Error: Invalid filename-mask value";
  }
  return {};
}

}  // namespace tolvane
