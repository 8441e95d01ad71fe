/*
 * Derives the method, URL, body and headers of one RPC call from its URL and the GET switch, and
 * copies that shape into a tWinInetHttp.
 */
#include "http/rpc_request_shape.h"

#include "http/win_inet_http.h"

namespace kx::http {

RpcRequestShape ShapeRpcRequest(std::string_view url, bool get_switch) {
  RpcRequestShape shape;
  if (get_switch && url.size() <= RpcRequestShape::kMaxGetUrlLength) {
    shape.method = "GET";
    shape.url = std::string(url);
  } else {
    shape.method = "POST";
    const std::size_t query = url.find('?');
    shape.url = std::string(url.substr(0, query));
    if (query != std::string_view::npos) shape.body = std::string(url.substr(query + 1));
    shape.headers.push_back("Content-Type: application/octet-stream");
  }
  shape.headers.push_back("Cache-Control: no-cache");
  shape.headers.push_back("Pragma: no-cache");
  return shape;
}

void RpcRequestShape::ApplyTo(tWinInetHttp& http) const {
  http.SetMethod(method);
  http.RequestHeaders() = headers;
  // The body is assigned through RequestBody(), not SetBody, so SetBody's text conversion is not
  // applied.
  http.RequestBody() = body;
}

}  // namespace kx::http
