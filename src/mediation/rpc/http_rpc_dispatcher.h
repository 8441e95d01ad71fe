#pragma once
// Sends one request URL to the mediation server and returns the answer's body text.
// Implementations throw EServerNotAccessableException (code = HTTP status or error number)
// when the server cannot be reached or does not answer 200.

#include <string>

namespace kx::mediation {

class HttpRpcDispatcher {
 public:
  virtual ~HttpRpcDispatcher() = default;
  virtual std::string Send(const std::string& url) = 0;
};

}  // namespace kx::mediation
