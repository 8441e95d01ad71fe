/*
 * Picks the mediation URL: the first piece of the first vmsu entry whose split list holds any,
 * later vmsu entries being tried when one splits to nothing; with none at all it throws.
 */
#include "participant/mediation_url.h"

#include <stdexcept>
#include <vector>

#include "net/vm_server_resolver.h"

namespace kx::participant {

std::string MediationUrl(const config::Deployment& deployment) {
  for (const auto& [name, value] : deployment.entries) {
    if (name != "vmsu") continue;
    const std::vector<std::string> urls = net::SplitServerUrls(value);
    if (!urls.empty()) return urls.front();
  }
  throw std::runtime_error("the deployment file names no mediation service (config.vmsu)");
}

}  // namespace kx::participant
