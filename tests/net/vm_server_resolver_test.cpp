/*
 * Tests for tVMServerResolver and GetHostFromUrl. The resolver is built from a list of server
 * URLs. FirstServerUrl(seed, vmsu) starts a round and returns its first URL, and NextServerUrl
 * returns the rest, then an empty string once the round is done. A vmsu of '|'-separated URLs
 * replaces the built-in list for that round. Servers() exposes the host parsed from each URL, and
 * WarmUp hands the nonempty hosts to a name lookup.
 */
#include "net/vm_server_resolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/url_host.h"
#include "net/testing/fake_name_lookup.h"

namespace kx::net {
namespace {

// Twelve distinct URLs, so both the start index and the wraparound can be checked.
std::vector<std::string> TwelveUrls() {
  std::vector<std::string> urls;
  for (int i = 0; i < 12; ++i) urls.push_back("http://vm" + std::to_string(i) + ".test/kxserver");
  return urls;
}

// Takes the first URL, then calls NextServerUrl until it gives an empty string. The cap of 100
// stops a resolver that never ends, and the size assertions then fail.
std::vector<std::string> WholeRound(tVMServerResolver& resolver, std::int32_t seed,
                                    std::string_view vmsu) {
  std::vector<std::string> urls{resolver.FirstServerUrl(seed, vmsu)};
  for (std::string next = resolver.NextServerUrl(); !next.empty();
       next = resolver.NextServerUrl()) {
    urls.push_back(next);
    if (urls.size() > 100) break;  // a resolver that never ends fails below
  }
  return urls;
}

TEST(VMServerResolverTest, SeedPicksTheStartAndEveryServerIsTriedOnce) {
  tVMServerResolver resolver(TwelveUrls());
  const std::vector<std::string> round = WholeRound(resolver, 25, "");
  ASSERT_EQ(round.size(), 12u);
  for (std::size_t i = 0; i < round.size(); ++i) {
    // Seed 25 over 12 servers starts at index 1 (25 mod 12), then walks forward and wraps: for i =
    // 11, (1 + 11) mod 12 = 0.
    EXPECT_EQ(round[i], TwelveUrls()[(1 + i) % 12]) << i;
  }
  EXPECT_EQ(resolver.NextServerUrl(), "");                      // stays exhausted
  // FirstServerUrl begins a fresh round, so the same seed gives index 1 again.
  EXPECT_EQ(resolver.FirstServerUrl(25, ""), TwelveUrls()[1]);  // a new round
}

TEST(VMServerResolverTest, NegativeSeedStillPicksAServer) {
  tVMServerResolver resolver(TwelveUrls());
  // Seed -1 lands on index 11, as a non-negative modulo gives, and even INT32_MIN must still yield
  // a full round of 12.
  EXPECT_EQ(resolver.FirstServerUrl(-1, ""), TwelveUrls()[11]);
  EXPECT_EQ(WholeRound(resolver, INT32_MIN, "").size(), 12u);
}

TEST(VMServerResolverTest, ExplicitListReplacesTheBuiltInOne) {
  tVMServerResolver resolver(TwelveUrls());
  const struct {
    const char* vmsu;
    std::vector<std::string> expected;
  } cases[] = {
      {"http://a/kxserver|http://b/kxserver", {"http://a/kxserver", "http://b/kxserver"}},
      {"|http://a/kxserver||", {"http://a/kxserver"}},
      {"|", {TwelveUrls()[3]}},  // no URL in it: the built-in list, from seed 3
  };
  for (const auto& c : cases) {
    // The same resolver serves every case, so each FirstServerUrl must start over on the list it
    // is given.
    std::vector<std::string> round = WholeRound(resolver, 3, c.vmsu);
    // Empty pieces are dropped, so "|" holds no URL and the built-in list is used from seed 3;
    // only its start is compared.
    if (std::string(c.vmsu) == "|") round.resize(1);
    EXPECT_EQ(round, c.expected) << c.vmsu;
  }
}

TEST(VMServerResolverTest, KnowsTheHostsAndWarmsTheResolverCache) {
  // "not a url" still counts as a server, but with an empty host.
  tVMServerResolver resolver({"http://vm0.test/kxserver", "not a url", "http://vm2.test:8080/x"});
  EXPECT_EQ(resolver.Servers()[0].host, "vm0.test");
  EXPECT_EQ(resolver.Servers()[1].host, "");
  EXPECT_EQ(resolver.Servers()[2].host, "vm2.test");
  test::FakeNameLookup lookup;
  resolver.WarmUp(lookup);
  // WarmUp asks only for the hosts that parsed, in list order, and skips the empty one.
  EXPECT_EQ(lookup.PendingHosts(), (std::vector<std::string>{"vm0.test", "vm2.test"}));
  // An empty list is refused at construction.
  EXPECT_THROW(tVMServerResolver({}), std::invalid_argument);
}

TEST(UrlHostTest, TakesTheHostOutOfAUrl) {
  const struct {
    const char* url;
    const char* host;
  } cases[] = {
      {"", ""},
      {"http://kx.example.com/kxserver", "kx.example.com"},
      {"HTTPS://kx.example.com", "kx.example.com"},
      {"http://user:pw@relay.test:8080/x?y=1", "relay.test"},
      {"http://10.0.0.5:80", "10.0.0.5"},
      {"http://[::1]:80/", "[::1]"},
      {"http://kx%2Eexample.com/", "kx.example.com"},
  };
  // Host extraction ignores the case of the scheme, user info, port, path and query, keeps the
  // IPv6 brackets, and percent-decodes the host ("%2E" becomes ".").
  for (const auto& c : cases) EXPECT_EQ(GetHostFromUrl(c.url), c.host) << c.url;
  // Every one of these must throw: no scheme, an empty host, port 99999, a port with a letter, a
  // scheme starting with a digit, an empty scheme, and an unclosed bracket.
  for (const char* bad : {"kx.example.com/kxserver", "http:///kxserver", "http://h:99999/",
                          "http://h:8x/", "1http://h/", "://h/", "http://[::1/"}) {
    EXPECT_THROW(GetHostFromUrl(bad), EUrlException) << bad;
  }
}

}  // namespace
}  // namespace kx::net
