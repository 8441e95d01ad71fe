/*
 * Pins how POSIX errno values and getaddrinfo results turn into the Winsock-style numbers that
 * socket handlers receive. These numbers are the ones other tests compare, such as 10061 for a
 * refused connection.
 */
#include "net/socket_errors.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

namespace kx::net {
namespace {

// Some errno values share a number: ECONNRESET and EPIPE both give 10054, EACCES and EPERM 10013,
// EMFILE and ENFILE 10024, and ENOBUFS and ENOMEM 10055. An errno with no counterpart gives 10107,
// and 0 stays 0.
TEST(SocketErrorsTest, MapsEveryErrnoOfTheSocketCallsOntoItsWinsockNumber) {
  const struct {
    int error;
    int expected;
  } cases[] = {
      {0, 0},
      {ECONNREFUSED, 10061},
      {ETIMEDOUT, 10060},
      {ECONNRESET, 10054},
      {EPIPE, 10054},
      {EHOSTUNREACH, 10065},
      {ENETUNREACH, 10051},
      {EADDRINUSE, 10048},
      {EACCES, 10013},
      {EPERM, 10013},
      {EADDRNOTAVAIL, 10049},
      {ECONNABORTED, 10053},
      {ENETDOWN, 10050},
      {ENETRESET, 10052},
      {EHOSTDOWN, 10064},
      {ENOTCONN, 10057},
      {EISCONN, 10056},
      {ESHUTDOWN, 10058},
      {EMFILE, 10024},
      {ENFILE, 10024},
      {ENOBUFS, 10055},
      {ENOMEM, 10055},
      {EINVAL, 10022},
      {EBADF, 10009},
      {EINTR, 10004},
      {EFAULT, 10014},
      {EAFNOSUPPORT, 10047},
      {EPROTONOSUPPORT, 10043},
      {EOPNOTSUPP, 10045},
      {ENOTSOCK, 10038},
      {EMSGSIZE, 10040},
      {ENOPROTOOPT, 10042},
      {EINPROGRESS, 10036},
      {EALREADY, 10037},
      {EAGAIN, 10035},
      {ELOOP, 10062},
      {ENAMETOOLONG, 10063},
      {EDOM, 10107},  // no counterpart
  };
  for (const auto& c : cases) EXPECT_EQ(WinsockErrorFromErrno(c.error), c.expected) << c.error;
}

// EAI_SYSTEM uses the saved errno, so ECONNREFUSED gives 10061. With errno 0 it gives 11003, the
// same as EAI_SERVICE. EAI_MEMORY shares 10055 with the errno buffer codes.
TEST(SocketErrorsTest, MapsLookupFailuresOntoTheHostErrors) {
  const struct {
    int gai;
    int saved_errno;
    int expected;
  } cases[] = {
      {0, 0, 0},
      {EAI_NONAME, 0, 11001},
      {EAI_AGAIN, 0, 11002},
      {EAI_FAIL, 0, 11003},
      {EAI_NODATA, 0, 11004},
      {EAI_ADDRFAMILY, 0, 11004},
      {EAI_MEMORY, 0, 10055},
      {EAI_SYSTEM, ECONNREFUSED, 10061},
      {EAI_SYSTEM, 0, 11003},
      {EAI_SERVICE, 0, 11003},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WinsockErrorFromLookup(c.gai, c.saved_errno), c.expected) << c.gai;
  }
}

}  // namespace
}  // namespace kx::net
