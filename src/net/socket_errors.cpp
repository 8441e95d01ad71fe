/*
 * Translates Linux errno values and getaddrinfo results into the Windows-style numbers that
 * socket_errors.h declares. Both functions are plain switches, and several errno values share one
 * number. Anything not listed gets a catch-all: 10107 for errno, 11003 for look-ups. For
 * EAI_SYSTEM, WinsockErrorFromLookup passes the saved errno on to WinsockErrorFromErrno.
 */
#include "net/socket_errors.h"

#include <netdb.h>

#include <cerrno>

namespace kx::net {

int WinsockErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return 0;
    case EINTR:
      return kWsaEIntr;
    case EBADF:
      return kWsaEBadF;
    case EACCES:
    case EPERM:  // a packet filter refused the connection
      return kWsaEAcces;
    case EFAULT:
      return kWsaEFault;
    case EINVAL:
      return kWsaEInval;
    // The per-process and the system-wide descriptor limits both report 10024.
    case EMFILE:
    case ENFILE:
      return kWsaEMFile;
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EAGAIN:
      return kWsaEWouldBlock;
    case EINPROGRESS:
      return kWsaEInProgress;
    case EALREADY:
      return kWsaEAlready;
    case ENOTSOCK:
      return kWsaENotSock;
    case EDESTADDRREQ:
      return kWsaEDestAddrReq;
    case EMSGSIZE:
      return kWsaEMsgSize;
    case EPROTOTYPE:
      return kWsaEProtoType;
    case ENOPROTOOPT:
      return kWsaENoProtoOpt;
    case EPROTONOSUPPORT:
      return kWsaEProtoNoSupport;
    case ESOCKTNOSUPPORT:
      return kWsaESocktNoSupport;
    case EOPNOTSUPP:
      return kWsaEOpNotSupp;
    case EPFNOSUPPORT:
      return kWsaEPfNoSupport;
    case EAFNOSUPPORT:
      return kWsaEAfNoSupport;
    case EADDRINUSE:
      return kWsaEAddrInUse;
    case EADDRNOTAVAIL:
      return kWsaEAddrNotAvail;
    case ENETDOWN:
      return kWsaENetDown;
    case ENETUNREACH:
      return kWsaENetUnreach;
    case ENETRESET:
      return kWsaENetReset;
    case ECONNABORTED:
      return kWsaEConnAborted;
    case ECONNRESET:
    case EPIPE:  // sending after the peer reset the connection
      return kWsaEConnReset;
    // Running out of memory is reported like running out of buffers, 10055.
    case ENOBUFS:
    case ENOMEM:
      return kWsaENoBufs;
    case EISCONN:
      return kWsaEIsConn;
    case ENOTCONN:
      return kWsaENotConn;
    case ESHUTDOWN:
      return kWsaEShutdown;
    case ETOOMANYREFS:
      return kWsaETooManyRefs;
    case ETIMEDOUT:
      return kWsaETimedOut;
    case ECONNREFUSED:
      return kWsaEConnRefused;
    case ELOOP:
      return kWsaELoop;
    case ENAMETOOLONG:
      return kWsaENameTooLong;
    case EHOSTDOWN:
      return kWsaEHostDown;
    case EHOSTUNREACH:
      return kWsaEHostUnreach;
    // Any errno not listed above, such as EIO, gives 10107.
    default:
      return kWsaSysCallFailure;
  }
}

int WinsockErrorFromLookup(int gai_error, int saved_errno) {
  switch (gai_error) {
    case 0:
      return 0;
    case EAI_NONAME:
      return kWsaHostNotFound;
    case EAI_AGAIN:
      return kWsaTryAgain;
    case EAI_FAIL:
      return kWsaNoRecovery;
    case EAI_NODATA:      // the name exists but has no address
    case EAI_ADDRFAMILY:  // the name has addresses, but no IPv4 one
      return kWsaNoData;
    case EAI_MEMORY:
      return kWsaENoBufs;
    case EAI_SYSTEM: {
      const int mapped = WinsockErrorFromErrno(saved_errno);
      // EAI_SYSTEM with a saved errno of 0 still reports 11003 rather than 0, so a failed look-up
      // never reads as success.
      return mapped == 0 ? kWsaNoRecovery : mapped;
    }
    default:  // EAI_BADFLAGS, EAI_FAMILY, EAI_SOCKTYPE, EAI_SERVICE, EAI_OVERFLOW, ...
      // Every other EAI code gives 11003.
      return kWsaNoRecovery;
  }
}

}  // namespace kx::net
