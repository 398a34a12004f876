// The machines of the Windows home: a simulated PC for a profile file, else
// this Windows.
#include "platform/machine.h"
#include "platform/sim/sim_machine.h"
#include "platform/windows/windows_machine.h"

namespace platform {

std::unique_ptr<Machine> make_machine(const std::string& profile_file, std::string& error) {
  if (!profile_file.empty()) return make_sim_machine(profile_file, error);
  return std::make_unique<WindowsMachine>();
}

}  // namespace platform
