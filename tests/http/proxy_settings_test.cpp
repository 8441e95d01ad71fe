/*
 * Checks tProxySettings: a proxy address has to be set before credentials, a domain or a bypass
 * list can be stored. Each new address starts over without credentials. The server user takes the
 * domain as a prefix unless it already names one.
 */
#include "http/proxy_settings.h"

#include <gtest/gtest.h>

namespace kx::http {
namespace {

// Every setter returns false and stores nothing until Set has been called, and a failed setter
// does not create a setting.
TEST(ProxySettingsTest, WithoutASettingEverythingIsEmptyAndCannotBeChanged) {
  tProxySettings settings;
  EXPECT_FALSE(settings.IsSet());
  EXPECT_FALSE(settings.Current().has_value());
  EXPECT_EQ(settings.Host(), "");
  EXPECT_EQ(settings.Port(), 0);
  EXPECT_EQ(settings.AddressText(), "");
  EXPECT_FALSE(settings.SetProxyCredentials("u", "p"));
  EXPECT_FALSE(settings.SetDomain("CORP"));
  EXPECT_FALSE(settings.SetServerCredentials("u", "p"));
  EXPECT_FALSE(settings.SetNoProxyList("a b"));
  EXPECT_FALSE(settings.IsSet());
}

TEST(ProxySettingsTest, SettingAnAddressStartsWithoutCredentials) {
  tProxySettings settings;
  settings.Set("proxy.corp.example", 3128);
  ASSERT_TRUE(settings.SetProxyCredentials("anna", "pw"));
  ASSERT_TRUE(settings.SetNoProxyList("intranet.example"));
  // Setting a second address discards the credentials and the bypass list stored for the first
  // one.
  settings.Set("other.example", 8080);

  const std::optional<ProxySetting> current = settings.Current();
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->host, "other.example");
  EXPECT_EQ(current->port, 8080);
  EXPECT_EQ(current->proxy_user, "");
  EXPECT_EQ(current->proxy_password, "");
  EXPECT_EQ(current->no_proxy, "");
  // The address text joins the host and the port with a colon.
  EXPECT_EQ(settings.AddressText(), "other.example:8080");

  settings.Clear();
  EXPECT_FALSE(settings.IsSet());
}

// The domain is prefixed with a backslash unless the user already has one. An empty domain leaves
// the user unchanged, and an empty user stays empty even when a domain is set.
TEST(ProxySettingsTest, ServerUserTakesTheDomainUnlessItNamesOne) {
  const struct {
    const char* domain;
    const char* user;
    const char* expected;
  } cases[] = {
      {"CORP", "anna", "CORP\\anna"},
      {"CORP", "OTHER\\bob", "OTHER\\bob"},
      {"", "anna", "anna"},
      {"CORP", "", ""},
  };
  for (const auto& c : cases) {
    tProxySettings settings;
    settings.Set("proxy", 80);
    settings.SetDomain(c.domain);
    settings.SetServerCredentials(c.user, "pw");
    EXPECT_EQ(settings.Current()->server_user, c.expected) << c.domain << " " << c.user;
    EXPECT_EQ(settings.Current()->server_password, "pw");
  }
}

}  // namespace
}  // namespace kx::http
