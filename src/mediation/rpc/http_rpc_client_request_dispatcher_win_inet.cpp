/*
 * Each Send builds a new tWinInetHttp on the shared context and lets ShapeRpcRequest choose the
 * method and the final URL from the GET switch. It returns the answer body only for status 200.
 */
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"

#include "foundation/int_text.h"
#include "http/rpc_request_shape.h"
#include "http/win_inet_http.h"
#include "mediation/rpc/call_texts.h"
#include "mediation/rpc/rpc_exceptions.h"

namespace kx::mediation {

THttpRpcClientRequestDispatcherWinInet::THttpRpcClientRequestDispatcherWinInet(
    http::HttpContext& context, bool get_switch)
    : context_(context), get_switch_(get_switch) {
  // A result of 0 is taken to mean the library is unusable, so a dispatcher is never built without
  // it.
  if (context_.LoadWinInet({}) == 0) {
    throw EServerNotAccessableException(texts::kNoHttpLibrary);
  }
}

std::string THttpRpcClientRequestDispatcherWinInet::Send(const std::string& url) {
  http::tWinInetHttp request(context_);
  const http::RpcRequestShape shape = http::ShapeRpcRequest(url, get_switch_);
  shape.ApplyTo(request);
  request.Request(shape.url);
  const int status = request.Status();
  // Every status but 200 becomes an exception whose code is that status; e.g. 503 gives the
  // library's text for it followed by " (503)" and code 503.
  if (status != 200) {
    throw EServerNotAccessableException(
        request.ErrorText(status) + " (" + foundation::IntToStr(status) + ")", status);
  }
  return request.BodyText();
}

}  // namespace kx::mediation
