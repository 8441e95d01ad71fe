/*
 * Runs libcurl's global set-up once per process behind a once_flag and caches whether it succeeded
 * and the library lists the http protocol.
 */
#include "http/curl_global.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace kx::http {

namespace {

// Walks libcurl's null-terminated protocol list; only the exact name "http" counts.
bool SpeaksHttp() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info == nullptr || info->protocols == nullptr) return false;
  for (const char* const* protocol = info->protocols; *protocol != nullptr; ++protocol) {
    if (std::strcmp(*protocol, "http") == 0) return true;
  }
  return false;
}

}  // namespace

bool EnsureCurlGlobal() {
  static std::once_flag once;
  static bool usable = false;
  std::call_once(
      once, [] { usable = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK && SpeaksHttp(); });
  return usable;
}

}  // namespace kx::http
