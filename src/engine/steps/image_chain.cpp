/*
 * Walks the chain in order, filling each step's options from the settings and running its plan
 * check, and stops at the first problem.
 */
#include "engine/steps/image_chain.h"

namespace tolvane {

PlanProblem PlanSteps(const Settings& settings, const PlanEcho& echo, StepOptions& options) {
  PlanProblem problem = PlanProblem::None;
  ImageChain::Each([&]<typename Step>() {
    auto& own = std::get<typename Step::Options>(options);
    own = Step::From(settings);
    problem = Step::Plan(settings, own, echo);
    // False ends the walk, so the options of later steps stay as they were.
    return problem == PlanProblem::None;
  });
  return problem;
}

}  // namespace tolvane
