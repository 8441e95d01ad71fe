#pragma once
// Splitting a request URL into the parts tWinInetHttp reports and libcurl sends. Private to the
// http module (it hands out a libcurl URL handle).
//
// Rules:
// - Only "http" and "https" (any case) are sent; another scheme gives 12006, a URL libcurl's
//   parser refuses (no scheme, bad port, a zero byte, ...) gives 12005.
// - The host goes through the server failover rule before anything is sent.
// - The query part ("extra") is everything from the first "?" of the URL to its end, a "#"
//   included: the program's own URLs never carry a fragment, so a "#" after the "?" is data and
//   travels to the server as written. A "#" before any "?" starts a fragment, which is dropped.

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "http/server_failover.h"

namespace kx::http {

struct CurlUrlDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrlPtr = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct RequestUrl {
  int status = 0;  // 0 when usable, else the error number
  bool secure = false;
  std::string host;  // as sent: after the failover rule
  std::uint16_t port = 0;
  std::string path;
  std::string extra;  // "?" and the query, or empty
  CurlUrlPtr handle;  // the URL as libcurl is to send it
};

RequestUrl SplitRequestUrl(std::string_view url, const ServerFailover& failover);

}  // namespace kx::http
