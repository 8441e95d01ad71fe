#pragma once
// Where the participant reaches the mediation service: the first URL of the deployment's
// config.vmsu, the "|"-separated list the consultant's program also honours (empty pieces are
// skipped). The participant knows no built-in server list, so a deployment without one is
// refused with std::runtime_error naming the entry.

#include <string>

#include "config/deployment_file.h"

namespace kx::participant {

std::string MediationUrl(const config::Deployment& deployment);

}  // namespace kx::participant
