// kx-keygen: makes a fresh deployment (kx-keygen --help lists the options).
//
// Writes DIR/kavalonix.deployment (the consultant program's deployment file: contract and key
// number, the server's public key and the client's two private keys, the stored-value key
// texts) and DIR/server.keys (the mediation service's private key and the clients' public
// keys). Both files are readable by their owner only. Existing files are not overwritten.

#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "config/deployment_file.h"
#include "foundation/int_text.h"
#include "platform/program/command_line.h"
#include "platform/system_random.h"
#include "rpc_server/key_set.h"
#include "rpc_server/server_keys.h"

namespace {

using namespace kx;

// The stored-value key texts stay those every earlier installation used: settings written by
// one deployment must stay readable, and participants decode kx64 texts with the same key.
constexpr char kEnvelopeKeyPrefix[] = "BlauerMond";
constexpr char kKx64KeyText[] = "Quiet harbour lamps drift slowly";

namespace program = platform::program;

constexpr program::OptionInfo kOptions[] = {
    {"--out", "DIR", "the folder to write kavalonix.deployment and server.keys to"},
    {"--contract", "N", "the contract number (default 9010)"},
    {"--key-number", "N", "the program key number (default 1)"},
    {"--mediation-url", "URL", "the mediation service the consultant's program calls"},
};

constexpr program::ProgramInfo kProgram{
    "kx-keygen", "--out DIR [--contract N] [--key-number N] [--mediation-url URL]",
    "Makes a fresh deployment: DIR/kavalonix.deployment for the consultant's program and\n"
    "DIR/server.keys for the servers, both readable by their owner only. Existing files are\n"
    "never overwritten (exit status 1).",
    kOptions};

struct Options {
  std::filesystem::path out;
  std::int32_t contract = 9010;
  std::int32_t key_number = 1;
  std::string mediation_url;
};

bool ParseNumber(const std::string& text, std::int32_t& value) {
  const auto number = foundation::TryStrToInt(text);
  if (!number || *number <= 0) return false;
  value = *number;
  return true;
}

// The options, or the one-line reason they are wrong.
std::variant<Options, std::string> TakeOptions(const program::CommandLine& line) {
  Options options;
  for (const auto& [name, value] : line.Values()) {
    if (name == "--out") {
      options.out = value;
    } else if (name == "--contract" || name == "--key-number") {
      if (!ParseNumber(value, name == "--contract" ? options.contract : options.key_number)) {
        return name + " needs a positive number";
      }
    } else {
      options.mediation_url = value;
    }
  }
  if (options.out.empty()) return "--out is missing";
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto read = program::ReadCommandLine(kProgram, arguments, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&read)) return *status;
  auto taken = TakeOptions(std::get<program::CommandLine>(read));
  if (const auto* reason = std::get_if<std::string>(&taken)) {
    return program::Report(kProgram, {program::ExitCode::kUsage, *reason}, std::cerr);
  }
  const Options& options = std::get<Options>(taken);
  try {
    const auto deployment_file = options.out / "kavalonix.deployment";
    const auto keys_file = options.out / "server.keys";
    std::filesystem::create_directories(options.out);
    for (const auto& file : {deployment_file, keys_file}) {
      if (std::filesystem::exists(file)) {
        std::cerr << "kx-keygen: " << file.string() << " exists; not overwritten\n";
        return 1;
      }
    }

    platform::SystemRandom random;
    const auto keys = rpc_server::GenerateKeySet(options.key_number, random);

    config::Deployment deployment;
    deployment.envelope_key_prefix = kEnvelopeKeyPrefix;
    deployment.kx64_key_text = kKx64KeyText;
    deployment.entries = config::StandardDeploymentEntries();
    const std::string contract = foundation::IntToStr(options.contract);
    deployment.entries.emplace_back("vtnr", contract);
    deployment.entries.emplace_back("pgnr", foundation::IntToStr(options.key_number));
    deployment.entries.emplace_back("kyac", keys.client.server_public);
    deployment.entries.emplace_back("kycc", keys.client.client_private_cc);
    deployment.entries.emplace_back("kyas", keys.client.client_private_as);
    // A local deployment reaches its servers directly; no proxy probing.
    deployment.entries.emplace_back("prrf", "-");
    deployment.entries.emplace_back("lied", "powered by Kavalonix");
    if (!options.mediation_url.empty())
      deployment.entries.emplace_back("vmsu", options.mediation_url);

    rpc_server::WriteServerKeys(keys_file, keys.server);
    config::WriteDeploymentFile(deployment_file, deployment);
    std::cout << "wrote " << deployment_file.string() << " and " << keys_file.string() << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "kx-keygen: " << e.what() << '\n';
    return 1;
  }
}
