#pragma once
// An RPC server's keys for one client key set (the mediation service's, which the relay shares):
// its number, the server's private key (the clients hold its public key) and the public keys of
// the two client private keys.
//
// File form ("server.keys", written by kx-keygen, readable by its owner only):
//   kavalonix-server-keys 1
//   key-number=<decimal>
//   server-private=<curve number text>
//   client-public-cc=<curve number text>
//   client-public-as=<curve number text>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kx::rpc_server {

struct ServerKeys {
  std::int32_t key_number = 0;
  std::string server_private;
  std::string client_public_cc;
  std::string client_public_as;
};

// Throws std::runtime_error naming the file and the fault when it is missing or malformed.
ServerKeys ReadServerKeys(const std::filesystem::path& file);

// Writes the file with mode 0600; throws std::runtime_error on failure.
void WriteServerKeys(const std::filesystem::path& file, const ServerKeys& keys);

}  // namespace kx::rpc_server
