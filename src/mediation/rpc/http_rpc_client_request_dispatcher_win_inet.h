#pragma once
// Sends the RPC client's requests with the program's HTTP client: a fresh tWinInetHttp (and so
// fresh connections) for every request, GET for short URLs when the GET switch is on, POST
// otherwise, no caching. Any status but 200 raises EServerNotAccessableException with the
// status's text and number.

#include "http/http_context.h"
#include "mediation/rpc/http_rpc_dispatcher.h"

namespace kx::mediation {

class THttpRpcClientRequestDispatcherWinInet : public HttpRpcDispatcher {
 public:
  // context must outlive the dispatcher. Throws EServerNotAccessableException "WinInet-Bibliothek
  // nicht verfuegbar" when the HTTP library cannot be used.
  THttpRpcClientRequestDispatcherWinInet(http::HttpContext& context, bool get_switch);

  std::string Send(const std::string& url) override;

 private:
  http::HttpContext& context_;
  const bool get_switch_;
};

}  // namespace kx::mediation
