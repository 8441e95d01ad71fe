/*
 * Parses a URL with libcurl's URL API and returns its parts together with the parsed handle, which
 * libcurl later sends from. Every failure returns a RequestUrl that carries only a status and no
 * handle.
 */
#include "http/request_url.h"

#include <optional>

#include "foundation/int_text.h"
#include "http/error_numbers.h"

namespace kx::http {

namespace {

// Returns the part as an owned string and frees libcurl's copy; a missing part and an error both
// give std::nullopt.
std::optional<std::string> GetPart(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  if (curl_url_get(handle, part, &text, flags) != CURLUE_OK || text == nullptr) {
    return std::nullopt;
  }
  std::string result(text);
  curl_free(text);
  return result;
}

RequestUrl Failed(int status) {
  RequestUrl result;
  result.status = status;
  return result;
}

}  // namespace

RequestUrl SplitRequestUrl(std::string_view url, const ServerFailover& failover) {
  const std::string text(url);
  if (text.find('\0') != std::string::npos) return Failed(kErrorInvalidUrl);

  CurlUrlPtr handle(curl_url());
  if (!handle) return Failed(kErrorInternal);
  // CURLU_NON_SUPPORT_SCHEME lets the parser accept any scheme, so an unknown one reaches the
  // scheme check below and gets its own error number.
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK) {
    return Failed(kErrorInvalidUrl);
  }

  RequestUrl result;
  const std::optional<std::string> scheme = GetPart(handle.get(), CURLUPART_SCHEME);
  if (!scheme) return Failed(kErrorInvalidUrl);
  if (*scheme == "https") {
    result.secure = true;
  } else if (*scheme != "http") {
    return Failed(kErrorUnrecognizedScheme);
  }

  std::optional<std::string> host = GetPart(handle.get(), CURLUPART_HOST);
  const std::optional<std::string> port = GetPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  const std::int32_t port_number = port ? foundation::TryStrToInt(*port).value_or(0) : 0;
  if (!host || host->empty() || port_number < 1 || port_number > 65535) {
    return Failed(kErrorInvalidUrl);
  }
  result.port = static_cast<std::uint16_t>(port_number);
  result.path = GetPart(handle.get(), CURLUPART_PATH).value_or("/");

  if (GetPart(handle.get(), CURLUPART_QUERY)) {
    result.extra = text.substr(text.find('?'));
    if (curl_url_set(handle.get(), CURLUPART_QUERY, result.extra.c_str() + 1, 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) {
      return Failed(kErrorInvalidUrl);
    }
  }

  result.host = failover.Apply(*host);
  // The handle is changed only when the failover rule produced a different host.
  if (result.host != *host &&
      curl_url_set(handle.get(), CURLUPART_HOST, result.host.c_str(), 0) != CURLUE_OK) {
    return Failed(kErrorInvalidUrl);
  }
  result.handle = std::move(handle);
  return result;
}

}  // namespace kx::http
