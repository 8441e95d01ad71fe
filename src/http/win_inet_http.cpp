/*
 * Sends one HTTP request through libcurl per Request call and keeps the last answer for the
 * getters. Request clears the previous answer and copies the process proxy setting. Perform then
 * splits the URL, builds the header list, configures the session's easy handle and runs it. While
 * it runs, OnHeader and OnBody fill the answer fields, which FinishedStatus reads to pick the
 * status. Connections live in session_ and are dropped when a proxy or credential setting, the
 * host or the port changes, and after every status other than 200, which also goes to the failover
 * counter.
 */
#include "http/win_inet_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/int_text.h"
#include "foundation/win1252.h"
#include "http/curl_global.h"
#include "http/curl_session.h"
#include "http/error_numbers.h"
#include "http/proxy_bypass.h"
#include "http/request_headers.h"
#include "http/request_url.h"

namespace kx::http {

namespace {

constexpr long kMaxRedirects = 10;
// error_buffer_ is handed to libcurl as CURLOPT_ERRORBUFFER, which needs CURL_ERROR_SIZE bytes;
// the assertion ties that to the member's size.
static_assert(CURL_ERROR_SIZE <= 256, "error_buffer_ must hold CURL_ERROR_SIZE bytes");
// Set as CURLOPT_PROXYPORT, it applies when the proxy URL carries no port of its own.
constexpr long kDefaultProxyPort = 80;

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// Request methods are HTTP tokens; anything else would break the request line.
bool IsToken(std::string_view text) {
  constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kSpecials.find(c) != std::string_view::npos;
  });
}

// The proxy for libcurl: an IPv6 address gets its brackets; a port set apart is appended (a
// name that carries its own ":port" keeps it).
std::string ProxyUrl(const std::string& proxy, int port) {
  std::string host = proxy;
  // More than one ":" means an IPv6 address, so "::1" becomes "[::1]", while "proxy:8080" is kept.
  // host is never empty here, since Configure calls this only for a non-empty proxy.
  if (std::count(host.begin(), host.end(), ':') > 1 && host.front() != '[') {
    host = "[" + host + "]";
  }
  std::string url = "http://" + host;
  if (port > 0) url += ":" + foundation::IntToStr(port);
  return url;
}

// "HTTP/1.1 404 Not Found" -> "Not Found".
std::string StatusTextOf(std::string_view status_line) {
  const std::size_t code = status_line.find(' ');
  if (code == std::string_view::npos) return {};
  const std::size_t text = status_line.find(' ', code + 1);
  if (text == std::string_view::npos) return {};
  return std::string(status_line.substr(text + 1));
}

// "HTTP/1.1 302 Found" -> 302; 0 when there is no code.
int StatusCodeOf(std::string_view status_line) {
  const std::size_t code = status_line.find(' ');
  if (code == std::string_view::npos) return 0;
  // Reads the three characters after the first blank, so "HTTP/2 200" gives 200 as well.
  return foundation::TryStrToInt(status_line.substr(code + 1, 3)).value_or(0);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The host of `base`, or of a Location resolved against it; empty when unreadable.
std::string HostOf(const char* base, std::string_view location = {}) {
  // A Location set after the base is resolved against it, so a relative one gets the base's host.
  // The host is lower-cased so that case alone never counts as another host.
  const std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
  char* host = nullptr;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base, 0) != CURLUE_OK ||
      (!location.empty() &&
       curl_url_set(url.get(), CURLUPART_URL, std::string(location).c_str(), 0) != CURLUE_OK) ||
      curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    return {};
  }
  std::string text(host);
  curl_free(host);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

tWinInetHttp::tWinInetHttp(HttpContext& context)
    : context_(context), timeout_ms_(context.TimeoutMs()) {}

tWinInetHttp::~tWinInetHttp() = default;

void tWinInetHttp::CloseConnections() { session_.reset(); }

void tWinInetHttp::SetProxy(std::string proxy) {
  // Each setter closes the connections only on a real change, so repeated requests with the same
  // setting keep reusing them.
  if (proxy == proxy_) return;
  proxy_ = std::move(proxy);
  CloseConnections();
}

void tWinInetHttp::SetProxyPort(int port) {
  // Out-of-range ports, 0 included, become -1, the "none given" value that ProxyUrl leaves out of
  // the URL.
  if (port < 1 || port > 65535) port = -1;
  if (port == proxy_port_) return;
  proxy_port_ = port;
  CloseConnections();
}

void tWinInetHttp::SetProxyBypass(std::string list) {
  if (list == proxy_bypass_) return;
  proxy_bypass_ = std::move(list);
  CloseConnections();
}

void tWinInetHttp::SetProxyCredentials(std::string user, std::string password) {
  if (user == proxy_user_ && password == proxy_password_) return;
  proxy_user_ = std::move(user);
  proxy_password_ = std::move(password);
  CloseConnections();
}

void tWinInetHttp::SetServerCredentials(std::string user, std::string password) {
  if (user == server_user_ && password == server_password_) return;
  server_user_ = std::move(user);
  server_password_ = std::move(password);
  CloseConnections();
}

void tWinInetHttp::SetBody(std::string_view text) {
  // The UTF-8 text is stored as Windows-1252 bytes, which is what Configure hands to libcurl as
  // the body.
  request_body_ = foundation::Utf8ToWin1252(text);
}

void tWinInetHttp::TakeProxySettings() {
  const std::optional<ProxySetting> setting = context_.ProxySettings().Current();
  // Without a process setting, the object keeps whatever its own setters gave it. Port 0 maps to
  // -1, as in SetProxyPort.
  if (!setting) return;
  SetProxy(setting->host);
  SetProxyPort(setting->port == 0 ? -1 : setting->port);
  SetProxyBypass(setting->no_proxy);
  SetProxyCredentials(setting->proxy_user, setting->proxy_password);
  SetServerCredentials(setting->server_user, setting->server_password);
}

void tWinInetHttp::Request(std::string_view url) {
  // Every answer field is reset first, so the getters never show a previous answer, even when
  // Perform fails before sending.
  status_ = 0;
  status_text_.clear();
  response_headers_.clear();
  response_body_.clear();
  body_over_limit_ = false;
  answer_code_ = 0;
  redirect_refused_ = false;
  detail_.clear();
  error_buffer_[0] = '\0';

  TakeProxySettings();
  status_ = Perform(url);
  // Statuses from 1000 up are error numbers, not HTTP answers, so no body is kept for them.
  if (status_ >= 1000) response_body_.clear();
  // Any status but 200 closes the connections, redirects and HTTP errors included; NoteStatus
  // itself counts only time-outs, unresolved names and refused connections.
  if (status_ != 200) {
    CloseConnections();
    context_.Failover().NoteStatus(status_);
  }
}

int tWinInetHttp::Perform(std::string_view url) {
  if (!EnsureCurlGlobal()) return kErrorInternal;
  RequestUrl target = SplitRequestUrl(url, context_.Failover());
  if (target.status != 0) return target.status;
  // host_ and port_ hold the target of the open connections (after failover), so a change of
  // either closes them first.
  if (target.host != host_ || target.port != port_) CloseConnections();
  host_ = target.host;
  port_ = target.port;
  path_ = target.path;
  extra_ = target.extra;
  // The deadline is fixed before the headers are built and is passed to Run as one limit for the
  // whole run.
  const std::int64_t deadline = context_.Clock().MonotonicMs() + timeout_ms_;

  if (!IsToken(method_)) return kErrorInvalidOperation;
  const std::optional<std::vector<std::string>> lines =
      CompleteRequestHeaders(request_headers_, accept_types_);
  if (!lines) return kErrorInvalidHeader;
  SlistPtr headers;
  for (const std::string& line : *lines) {
    // The list is released before each append and taken back after it, so it stays owned whether
    // curl_slist_append returns the new head or null.
    curl_slist* head = headers.release();
    curl_slist* appended = curl_slist_append(head, line.c_str());
    headers.reset(appended != nullptr ? appended : head);
    if (appended == nullptr) return kErrorInternal;
  }

  // A session is made on first use and after CloseConnections; it lives across requests so its
  // connections can be reused.
  if (!session_) session_ = CurlSession::Create();
  if (!session_ || !Configure(target, headers.get())) return kErrorInternal;

  const CurlSession::Result result = session_->Run(deadline, context_.Clock(), cancel_test_);
  int status = kErrorInternal;
  switch (result.outcome) {
    case CurlSession::Outcome::kFinished:
      status = FinishedStatus(result.code);
      break;
    case CurlSession::Outcome::kTimedOut:
      status = kErrorTimeout;
      break;
    case CurlSession::Outcome::kCancelled:
      status = kErrorCancelled;
      break;
    case CurlSession::Outcome::kFailed:
      break;
  }
  // The handle must not keep pointers to this request's URL, header list and body, which end
  // with it.
  curl_easy_reset(session_->Easy());
  return status;
}

bool tWinInetHttp::Configure(const RequestUrl& target, curl_slist* headers) {
  CURL* easy = session_->Easy();
  const std::string agent = context_.UserAgent();
  bool ok = true;
  // Once one option fails, ok stays false and the && skips every later curl_easy_setopt call, so
  // the result is false.
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
  };

  set(CURLOPT_CURLU, target.handle.get());
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_USERAGENT, agent.c_str());
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_ERRORBUFFER, error_buffer_.data());
  set(CURLOPT_HTTPHEADER, headers);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(response_limit_));
  set(CURLOPT_WRITEFUNCTION, &tWinInetHttp::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &tWinInetHttp::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));

  if (proxy_.empty()) {
    set(CURLOPT_PROXY, "");  // direct, whatever the environment says
  } else if (proxy_ != "*") {
    const std::string proxy = ProxyUrl(proxy_, proxy_port_);
    const std::string no_proxy = CurlNoProxyList(proxy_bypass_);
    set(CURLOPT_PROXY, proxy.c_str());
    set(CURLOPT_PROXYPORT, kDefaultProxyPort);
    set(CURLOPT_NOPROXY, no_proxy.c_str());
  }  // "*": nothing set, so libcurl reads the proxy environment variables
  // Credentials are set only when a user is given; CURLAUTH_ANY lets libcurl pick any scheme the
  // proxy offers.
  if (!proxy_user_.empty()) {
    set(CURLOPT_PROXYUSERNAME, proxy_user_.c_str());
    set(CURLOPT_PROXYPASSWORD, proxy_password_.c_str());
    set(CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_ANY));
  }
  if (!server_user_.empty()) {
    set(CURLOPT_USERNAME, server_user_.c_str());
    set(CURLOPT_PASSWORD, server_password_.c_str());
    set(CURLOPT_HTTPAUTH, static_cast<unsigned long>(CURLAUTH_ANY));
  }

  // HEAD sends no body. POST, or any method with a body, sends request_body_ with its explicit
  // size, so zero bytes in it travel too. Another method name, such as PUT with a body or DELETE
  // without one, replaces the request word through CURLOPT_CUSTOMREQUEST.
  if (method_ == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (method_ == "POST" || !request_body_.empty()) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_body_.size()));
    set(CURLOPT_POSTFIELDS, request_body_.data());
    if (method_ != "POST") set(CURLOPT_CUSTOMREQUEST, method_.c_str());
  } else {
    set(CURLOPT_HTTPGET, 1L);
    if (method_ != "GET") set(CURLOPT_CUSTOMREQUEST, method_.c_str());
  }
  return ok;
}

int tWinInetHttp::FinishedStatus(int curl_code) {
  CURL* easy = session_->Easy();
  // A refused redirect stopped the transfer in OnHeader, so libcurl's code is a write error. The
  // answer is reported with the 3xx code from its status line, and without a body.
  if (redirect_refused_) {
    detail_ = "redirect to another host not followed";
    response_body_.clear();
    return answer_code_;
  }
  if (curl_code == CURLE_OK) {
    long response = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response);
    // A finished transfer whose code lies outside 100..999, such as 0, counts as having no HTTP
    // answer.
    if (response >= 100 && response <= 999) return static_cast<int>(response);
    detail_ = "no HTTP status in the answer";
    return kErrorInvalidServerResponse;
  }
  detail_ = error_buffer_[0] != '\0'
                ? std::string(error_buffer_.data())
                : std::string(curl_easy_strerror(static_cast<CURLcode>(curl_code)));
  // OnBody's stop and libcurl's own CURLOPT_MAXFILESIZE check end the same way, with the limit
  // named in detail_.
  if (body_over_limit_ || curl_code == CURLE_FILESIZE_EXCEEDED) {
    detail_ = "answer larger than " +
              foundation::IntToStr(static_cast<std::int64_t>(response_limit_)) + " bytes";
    return kErrorInvalidServerResponse;
  }
  // A proxy refusing a tunnel (for instance 407 for missing credentials) reports its status.
  long connect_code = 0;
  curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connect_code);
  if (connect_code >= 300 && connect_code <= 999) return static_cast<int>(connect_code);
  return StatusFromCurlCode(curl_code);
}

std::size_t tWinInetHttp::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto& http = *static_cast<tWinInetHttp*>(self);
  const std::size_t length = size * count;
  // The room left is the limit minus the bytes held, and the min keeps the subtraction from going
  // below zero. Example: with a limit of 1000, 900 bytes held and 200 arriving, 200 > 100, so the
  // transfer stops.
  if (length > http.response_limit_ - std::min(http.response_limit_, http.response_body_.size())) {
    http.body_over_limit_ = true;
    return 0;  // libcurl stops the transfer
  }
  http.response_body_.append(data, length);
  return length;
}

std::size_t tWinInetHttp::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& http = *static_cast<tWinInetHttp*>(self);
  const std::size_t length = size * count;
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Each status line starts a new answer (after a redirect, an authentication round or a proxy
  // tunnel); only the final answer's headers and body are kept.
  if (line.substr(0, 5) == "HTTP/") {
    http.response_headers_.clear();
    http.response_body_.clear();
    http.status_text_ = StatusTextOf(line);
    http.answer_code_ = StatusCodeOf(line);
  }
  // Blank lines, such as the one that ends each header block, are not stored.
  if (!line.empty()) http.response_headers_.emplace_back(line);
  // Redirects are followed within the server asked, never to another host: a server (or
  // whoever answers in its name) must not send our requests, and the RPC texts in them,
  // elsewhere. The answer ends here and is reported with its redirect status.
  if (http.answer_code_ >= 300 && http.answer_code_ < 400 &&
      StartsWithIgnoringCase(line, "Location:")) {
    const char* current = nullptr;
    curl_easy_getinfo(http.session_->Easy(), CURLINFO_EFFECTIVE_URL, &current);
    // 9 is the length of "Location:"; the blanks and tabs in front of the value are removed next.
    std::string_view location = line.substr(9);
    while (!location.empty() && (location.front() == ' ' || location.front() == '\t')) {
      location.remove_prefix(1);
    }
    const std::string here = current != nullptr ? HostOf(current) : std::string();
    if (here.empty() || HostOf(current, location) != here) {
      http.redirect_refused_ = true;
      return 0;  // libcurl stops the transfer
    }
  }
  return length;
}

bool tWinInetHttp::CheckConnection(std::string_view url) {
  if (url.empty()) return true;
  std::string method = std::exchange(method_, "HEAD");
  std::string body = std::exchange(request_body_, {});
  std::vector<std::string> accept = std::exchange(accept_types_, {"text/*"});
  Request(url);
  method_ = std::move(method);
  request_body_ = std::move(body);
  accept_types_ = std::move(accept);
  // Any 2xx or 3xx status means reachable; HTTP errors and error numbers from 1000 up give false.
  return status_ >= 200 && status_ <= 399;
}

std::string tWinInetHttp::BodyText() const {
  const std::string_view body(response_body_);
  // The text ends at the first zero byte, and its Windows-1252 bytes are returned as UTF-8.
  return foundation::Win1252ToUtf8(body.substr(0, body.find('\0')));
}

std::string tWinInetHttp::ErrorText(int code) const {
  // For HTTP codes, the server's reason phrase is used only when the code is the last answer's, so
  // 404 may give "Not Found"; otherwise it gives "HTTP-Status 404".
  if (code == kErrorExtended && !detail_.empty()) return detail_;
  if (code >= 0 && code < 1000) {
    if (code == status_ && !status_text_.empty()) return status_text_;
    return "HTTP-Status " + foundation::IntToStr(code);
  }
  return ErrorNumberText(code);
}

}  // namespace kx::http
