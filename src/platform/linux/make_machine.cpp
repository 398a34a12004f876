// The machines of the Linux home: a simulated PC for a profile file, else
// this Linux host.
#include "platform/linux/host_machine.h"
#include "platform/machine.h"
#include "platform/sim/sim_machine.h"

namespace platform {

std::unique_ptr<Machine> make_machine(const std::string& profile_file, std::string& error) {
  if (!profile_file.empty()) return make_sim_machine(profile_file, error);
  return std::make_unique<HostMachine>();
}

}  // namespace platform
