#pragma once
// One HTTP client, running one request at a time on libcurl: the mediation server's RPC calls,
// the session tunnel and the start-up connection check all go through it.
//
// Use. Set the method, request headers and body, then call Request(url). It never throws: the
// outcome is Status(), either the HTTP status code (below 1000) or one of the error numbers of
// error_numbers.h (12000 and above), with the status text, the raw response headers and the
// response body beside it. A 204 answer or a HEAD request leaves the body empty; that is not an
// error here (the RPC dispatcher treats everything but 200 as one).
//
// Deadline and cancel test. A request as a whole (name look-up, connect, proxy, send, answer)
// must end before the time-out ("ctot", taken from the context when the object is made) has
// passed on the context's clock; otherwise it ends with 12002. While waiting, the cancel test
// (if set) is asked at least every 100 ms; false ends the request with 12017.
//
// Proxy. When the context's tProxySettings holds a setting, Request first copies its proxy,
// port, bypass list and both pairs of credentials into this object (a setting cleared later
// leaves those copies in place, so code that must go direct after a clear uses a new object).
// The proxy field then means:
//   "*"      the system's configuration: libcurl's own handling of http_proxy, https_proxy,
//            all_proxy and no_proxy in the environment;
//   ""       direct: no proxy at all, even when the environment names one;
//   a host   that HTTP proxy, on the proxy port (80 when none is set), except for the hosts of
//            the bypass list (proxy_bypass.h tells how the list is read).
// Proxy credentials go to the proxy, server credentials to the server, each only when the user
// name is not empty; any scheme the other side offers (Basic, Digest, NTLM, Negotiate) is used.
// Credentials inside the URL are used when no server user is set.
//
// Every request carries the agent text of the context, "Cache-Control: no-cache" and
// "Pragma: no-cache" (unless the request headers name those fields already), asks for HTTP/1.1,
// follows up to 10 redirects between http and https, and checks TLS certificates and host
// names. A body is sent only when there is one or the method is "POST"; curl's own default
// "Content-Type" and "Expect" headers are suppressed.
//
// Server failover. The URL's host goes through the context's ServerFailover, and a request
// ending in 12002, 12007 or 12029 is counted there.
//
// Connections. The object keeps its connections open between requests while the status is 200
// and nothing about the connection changes; any other status, a new host or port, and any
// change of a proxy or credential setting close them.
//
// Limits. The response body is bounded by ResponseLimit() (64 MiB unless changed): a larger
// answer ends the request with 12152 and an empty body. libcurl itself ends a request whose
// response headers run past 100 KiB in one line (12004) or 300 KiB in all (12031).
//
// Threads. One object belongs to one thread at a time; objects on different threads run at
// once without interfering. The context must outlive the object.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/http_context.h"

struct curl_slist;

namespace kx::http {

class CurlSession;
struct RequestUrl;

class tWinInetHttp {
 public:
  static constexpr std::size_t kDefaultResponseLimit = 64u * 1024u * 1024u;

  explicit tWinInetHttp(HttpContext& context);
  ~tWinInetHttp();
  tWinInetHttp(const tWinInetHttp&) = delete;
  tWinInetHttp& operator=(const tWinInetHttp&) = delete;

  // --- Connection settings; a change closes the kept connections. ---
  void SetProxy(std::string proxy);
  const std::string& Proxy() const { return proxy_; }
  // -1 = none; any value outside 1..65535 counts as none.
  void SetProxyPort(int port);
  int ProxyPort() const { return proxy_port_; }
  void SetProxyBypass(std::string list);
  const std::string& ProxyBypass() const { return proxy_bypass_; }
  void SetProxyCredentials(std::string user, std::string password);
  void SetServerCredentials(std::string user, std::string password);

  // --- The request. ---
  void SetMethod(std::string method) { method_ = std::move(method); }
  const std::string& Method() const { return method_; }
  // Extra header lines ("Name: value"), sent in this order. A line holding CR, LF or a zero
  // byte, or one without ":", ends the request with 12153 before anything is sent.
  std::vector<std::string>& RequestHeaders() { return request_headers_; }
  // Joined into one "Accept" header; empty entries are skipped, at most 100 used.
  std::vector<std::string>& AcceptTypes() { return accept_types_; }
  // The body bytes as sent.
  std::string& RequestBody() { return request_body_; }
  // The body from a UTF-8 text, sent as Windows-1252.
  void SetBody(std::string_view text);

  void SetTimeoutMs(std::int32_t timeout_ms) { timeout_ms_ = timeout_ms; }
  std::int32_t TimeoutMs() const { return timeout_ms_; }
  // Asked at least every 100 ms while a request waits; false cancels it. Runs on the thread
  // that calls Request. Empty = never cancelled.
  void SetCancelTest(std::function<bool()> test) { cancel_test_ = std::move(test); }
  void SetResponseLimit(std::size_t bytes) { response_limit_ = bytes; }
  std::size_t ResponseLimit() const { return response_limit_; }

  // Performs one request (see the top of this file). Never throws.
  void Request(std::string_view url);

  // Whether the server answers: true without a URL (there is no system-wide offline state to
  // ask on this platform); with one, a HEAD request (accept type "text/*") whose status lies in
  // 200..399. Method, body and accept types are restored afterwards.
  bool CheckConnection(std::string_view url = {});

  // --- The outcome of the last request. ---
  int Status() const { return status_; }
  const std::string& StatusText() const { return status_text_; }
  // Raw header lines of the final answer without line ends, its status line first.
  const std::vector<std::string>& ResponseHeaders() const { return response_headers_; }
  const std::string& ResponseBody() const { return response_body_; }
  // The body up to its first zero byte, read as Windows-1252 and returned as UTF-8.
  std::string BodyText() const;

  // A text for a status: for 12003 the detail libcurl gave for the last request; for an HTTP
  // status the status text of the last answer when it is that status ("HTTP-Status <n>"
  // otherwise); for the other numbers the text of ErrorNumberText.
  std::string ErrorText(int code) const;

  // Parts of the last request's URL (host after the failover rule); "localhost", 80, "" and ""
  // before the first request.
  const std::string& Host() const { return host_; }
  std::uint16_t Port() const { return port_; }
  const std::string& Path() const { return path_; }
  const std::string& Extra() const { return extra_; }

 private:
  void TakeProxySettings();
  int Perform(std::string_view url);
  bool Configure(const RequestUrl& target, curl_slist* headers);
  int FinishedStatus(int curl_code);
  void CloseConnections();

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

  HttpContext& context_;

  std::string proxy_;
  int proxy_port_ = -1;
  std::string proxy_bypass_;
  std::string proxy_user_;
  std::string proxy_password_;
  std::string server_user_;
  std::string server_password_;

  std::string method_ = "GET";
  std::vector<std::string> request_headers_;
  std::vector<std::string> accept_types_;
  std::string request_body_;
  std::int32_t timeout_ms_;
  std::function<bool()> cancel_test_;
  std::size_t response_limit_ = kDefaultResponseLimit;

  std::string host_ = "localhost";
  std::uint16_t port_ = 80;
  std::string path_;
  std::string extra_;

  int status_ = 0;
  std::string status_text_;
  std::vector<std::string> response_headers_;
  std::string response_body_;
  bool body_over_limit_ = false;
  int answer_code_ = 0;                   // the status of the answer whose headers arrive
  bool redirect_refused_ = false;         // a redirect named another host
  std::string detail_;                    // libcurl's message for the last failure
  std::array<char, 256> error_buffer_{};  // CURL_ERROR_SIZE

  std::unique_ptr<CurlSession> session_;
};

}  // namespace kx::http
