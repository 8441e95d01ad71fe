#pragma once
// How the RPC dispatcher turns a call URL into an HTTP request, kept here so that the dispatcher
// (THttpRpcClientRequestDispatcherWinInet in the mediation module) and its tests share one rule.
//
// With the GET switch on (the setting "htgv") a URL shorter than 1995 characters is sent whole
// as a GET. Otherwise the request is a POST: the text after the first "?" becomes the body, the
// URL is cut before that "?", and "Content-Type: application/octet-stream" is added (a URL
// without "?" is posted whole with an empty body). Every shape carries "Cache-Control:
// no-cache" and "Pragma: no-cache".
//
// The dispatcher's send is then:
//   tWinInetHttp http(context);               // a fresh object, so fresh connections
//   ShapeRpcRequest(url, get_switch).ApplyTo(http);
//   http.Request(shape.url);
//   status 200 -> http.BodyText() is the answer; any other status -> the dispatcher raises its
//   exception with http.ErrorText(status) + " (" + status + ")" and the status as its code.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kx::http {

class tWinInetHttp;

struct RpcRequestShape {
  // URLs up to this many characters may go as GET.
  static constexpr std::size_t kMaxGetUrlLength = 1994;

  std::string method;
  std::string url;
  std::string body;
  std::vector<std::string> headers;

  // Sets method, request headers (replacing any there) and body of http.
  void ApplyTo(tWinInetHttp& http) const;
};

RpcRequestShape ShapeRpcRequest(std::string_view url, bool get_switch);

}  // namespace kx::http
