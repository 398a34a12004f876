// The machines of the template home: a simulated PC for a profile file (none
// can be read here, so the answer is the reason), else the empty PC.
#include "platform/machine.h"
#include "platform/sim/sim_machine.h"
#include "platform/template/template_machine.h"

namespace platform {

std::unique_ptr<Machine> make_machine(const std::string& profile_file, std::string& error) {
  if (!profile_file.empty()) return make_sim_machine(profile_file, error);
  return std::make_unique<TemplateMachine>();
}

}  // namespace platform
