#include "participant/mediation_url.h"

#include <stdexcept>
#include <string_view>

namespace kx::participant {

std::string MediationUrl(const config::Deployment& deployment) {
  for (const auto& [name, value] : deployment.entries) {
    if (name != "vmsu") continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      const std::size_t bar = rest.find('|');
      const std::string_view piece = rest.substr(0, bar);
      if (!piece.empty()) return std::string(piece);
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 1);
    }
  }
  throw std::runtime_error("the deployment file names no mediation service (config.vmsu)");
}

}  // namespace kx::participant
