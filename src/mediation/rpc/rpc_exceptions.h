#pragma once
// Failures of remote calls to the mediation server. Every failure of a call reaches the
// caller as one of these; the messages are the program's own German texts and are shown to
// the user unchanged.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kx::mediation {

class EHttpRpcException : public std::runtime_error {
 public:
  explicit EHttpRpcException(const std::string& message, std::int32_t code = 0)
      : std::runtime_error(message), code_(code) {}
  std::int32_t code() const { return code_; }

 private:
  std::int32_t code_;
};

// A plain (unenciphered) answer that cannot be read.
class ERpcCodeException : public EHttpRpcException {
 public:
  using EHttpRpcException::EHttpRpcException;
};

// Sign-in failures and answers that cannot be read.
class EAnmeldungException : public EHttpRpcException {
 public:
  using EHttpRpcException::EHttpRpcException;
};

// An error the server reports for a call: its error name and its message.
class EServersideException : public EHttpRpcException {
 public:
  EServersideException(std::string error_name, const std::string& message)
      : EHttpRpcException(message), error_name_(std::move(error_name)) {}
  const std::string& error_name() const { return error_name_; }

 private:
  std::string error_name_;
};

// Answer status "2".
class EUnknownException : public EHttpRpcException {
 public:
  using EHttpRpcException::EHttpRpcException;
};

// Transport failures and answer status "3"; the code is the HTTP status or error number.
class EServerNotAccessableException : public EHttpRpcException {
 public:
  using EHttpRpcException::EHttpRpcException;
};

// Answer status "4" or "5", and an HTML answer without its markers.
class ERequestException : public EHttpRpcException {
 public:
  using EHttpRpcException::EHttpRpcException;
};

// An empty answer or an unknown status.
class EResponseException : public EHttpRpcException {
 public:
  using EHttpRpcException::EHttpRpcException;
};

}  // namespace kx::mediation
