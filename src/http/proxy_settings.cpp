/*
 * Keeps the process's one proxy setting behind a mutex that each tProxySettings member holds for
 * its whole body, so every call sees or changes a whole setting. Set and Clear replace the
 * setting, the Set... editors change fields of an existing one and refuse when there is none, and
 * the readers return copies.
 */
#include "http/proxy_settings.h"

#include <utility>

#include "foundation/int_text.h"

namespace kx::http {

std::string ProxySetting::AddressText() const { return host + ":" + foundation::IntToStr(port); }

// The setting is built before the lock is taken, so the lock covers only the assignment.
void tProxySettings::Set(std::string host, std::uint16_t port) {
  ProxySetting setting;
  setting.host = std::move(host);
  setting.port = port;
  std::lock_guard lock(mutex_);
  current_ = std::move(setting);
}

void tProxySettings::Clear() {
  std::lock_guard lock(mutex_);
  current_.reset();
}

bool tProxySettings::IsSet() const {
  std::lock_guard lock(mutex_);
  return current_.has_value();
}

std::optional<ProxySetting> tProxySettings::Current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

// Host, Port and AddressText each lock on their own, so two calls in a row may read two different
// settings; Current gives one consistent copy.
std::string tProxySettings::Host() const {
  std::lock_guard lock(mutex_);
  return current_ ? current_->host : std::string();
}

std::uint16_t tProxySettings::Port() const {
  std::lock_guard lock(mutex_);
  return current_ ? current_->port : 0;
}

std::string tProxySettings::AddressText() const {
  std::lock_guard lock(mutex_);
  return current_ ? current_->AddressText() : std::string();
}

bool tProxySettings::SetProxyCredentials(std::string user, std::string password) {
  std::lock_guard lock(mutex_);
  if (!current_) return false;
  current_->proxy_user = std::move(user);
  current_->proxy_password = std::move(password);
  return true;
}

bool tProxySettings::SetDomain(std::string domain) {
  std::lock_guard lock(mutex_);
  if (!current_) return false;
  current_->domain = std::move(domain);
  return true;
}

bool tProxySettings::SetServerCredentials(std::string user, std::string password) {
  std::lock_guard lock(mutex_);
  if (!current_) return false;
  if (!current_->domain.empty() && !user.empty() && user.find('\\') == std::string::npos) {
    user = current_->domain + "\\" + user;
  }
  current_->server_user = std::move(user);
  current_->server_password = std::move(password);
  return true;
}

bool tProxySettings::SetNoProxyList(std::string list) {
  std::lock_guard lock(mutex_);
  if (!current_) return false;
  current_->no_proxy = std::move(list);
  return true;
}

}  // namespace kx::http
