#pragma once
// Thrown by an operation to refuse a call: the answer carries the error name (the client's
// exception class name) and the German message the client shows unchanged.

#include <stdexcept>
#include <string>

namespace kx::rpc_server {

class ServerError : public std::runtime_error {
 public:
  ServerError(std::string name, const std::string& message)
      : std::runtime_error(message), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace kx::rpc_server
