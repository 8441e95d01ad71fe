/*
 * Reads the RPC client keys from the deployment file's entries. For each name the first entry with
 * a non-empty value is used. A missing name throws, and so does "pgnr" when it is not an integer.
 */
#include "mediation/rpc/client_keys.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/int_text.h"

namespace kx::mediation {
namespace {

// An entry with the right name but an empty value is skipped, so a later duplicate that has a
// value is still found.
const std::string& Entry(const config::Deployment& deployment, std::string_view key) {
  for (const auto& [name, value] : deployment.entries) {
    if (name == key && !value.empty()) return value;
  }
  throw std::runtime_error("the deployment file has no entry config." + std::string(key));
}

}  // namespace

RpcClientKeys ClientKeysFromDeployment(const config::Deployment& deployment) {
  RpcClientKeys keys;
  const auto number = foundation::TryStrToInt(Entry(deployment, "pgnr"));
  if (!number) throw std::runtime_error("the deployment file's config.pgnr is not a number");
  keys.key_number = *number;
  keys.server_public = Entry(deployment, "kyac");
  keys.client_private_cc = Entry(deployment, "kycc");
  keys.client_private_as = Entry(deployment, "kyas");
  return keys;
}

}  // namespace kx::mediation
