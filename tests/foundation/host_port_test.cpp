/*
 * Checks that ParseHostPort takes host:port with a nonempty host and a plain decimal port from 0
 * to 65535. It must refuse signs, '$' hex, blanks, a slash in the host, missing parts and
 * bracketed IPv6 addresses.
 */
#include "foundation/host_port.h"

#include <gtest/gtest.h>

namespace kx::foundation {
namespace {

TEST(HostPort, ReadsHostAndPlainDecimalPort) {
  const auto a = ParseHostPort("127.0.0.1:8080");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->host, "127.0.0.1");
  EXPECT_EQ(a->port, 8080);
  EXPECT_EQ(ParseHostPort("relay-1.example:0")->port, 0);
  EXPECT_EQ(ParseHostPort("h:65535")->port, 65535);
}

TEST(HostPort, RefusesAnythingElse) {
  for (const char* text : {"", ":80", "host", "host:", "host:65536", "host:+80", "host:$50",
                           "host: 80", "ho st:80", "host/x:80", "host:123456", "[::1]:80"}) {
    EXPECT_FALSE(ParseHostPort(text)) << text;
  }
}

}  // namespace
}  // namespace kx::foundation
