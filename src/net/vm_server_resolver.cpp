/*
 * Chooses mediation-server URLs in turn. An explicit "|"-separated list is used in its own order
 * when one is given; otherwise the built-in list is walked round once, starting at an index taken
 * from the seed. FirstServerUrl resets the round and the exhausted flag, and NextServerUrl then
 * walks that round until it returns "".
 */
#include "net/vm_server_resolver.h"

#include <stdexcept>

#include "net/url_host.h"

namespace kx::net {

tVMServerResolver::tVMServerResolver(const std::vector<std::string>& builtin_urls) {
  if (builtin_urls.empty()) throw std::invalid_argument("no mediation server URL");
  servers_.reserve(builtin_urls.size());
  for (const std::string& url : builtin_urls) {
    tVMServerAddressInfo info{url, {}};
    try {
      info.host = GetHostFromUrl(url);
    } catch (const EUrlException&) {
      // Kept: the request itself reports the bad URL, where the user can see it.
    }
    servers_.push_back(std::move(info));
  }
}

std::vector<std::string> SplitServerUrls(std::string_view vmsu) {
  std::vector<std::string> urls;
  std::size_t start = 0;
  // The loop runs once past the last '|', so "a||b|" gives {"a", "b"} and an empty text gives no
  // URLs.
  while (start <= vmsu.size()) {
    std::size_t end = vmsu.find('|', start);
    if (end == std::string_view::npos) end = vmsu.size();
    if (end > start) urls.emplace_back(vmsu.substr(start, end - start));
    start = end + 1;
  }
  return urls;
}

std::string tVMServerResolver::FirstServerUrl(std::int32_t seed, std::string_view vmsu) {
  explicit_urls_ = SplitServerUrls(vmsu);
  exhausted_ = false;
  if (!explicit_urls_.empty()) {
    explicit_position_ = 0;
    return explicit_urls_.front();
  }
  const auto count = static_cast<std::int64_t>(servers_.size());
  // Normalised so that a negative seed still lands in range: seed -1 with three servers gives (-1
  // + 3) % 3 = 2. count is never zero, because the constructor refuses an empty list.
  start_index_ = static_cast<std::size_t>(((seed % count) + count) % count);
  current_index_ = start_index_;
  return servers_[current_index_].url;
}

std::string tVMServerResolver::NextServerUrl() {
  if (exhausted_) return {};
  if (!explicit_urls_.empty()) {
    if (++explicit_position_ < explicit_urls_.size()) return explicit_urls_[explicit_position_];
    exhausted_ = true;
    return {};
  }
  current_index_ = (current_index_ + 1) % servers_.size();
  // Returning to the start means each server was given once; with a single server, the first call
  // already ends the round.
  if (current_index_ == start_index_) {
    exhausted_ = true;
    return {};
  }
  return servers_[current_index_].url;
}

void tVMServerResolver::WarmUp(NameLookup& lookup) const {
  for (const tVMServerAddressInfo& server : servers_) {
    if (!server.host.empty()) lookup.Start(server.host, [](const LookupResult&) {});
  }
}

}  // namespace kx::net
