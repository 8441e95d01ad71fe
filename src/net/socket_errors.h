#pragma once
// The error numbers the socket layer reports. Peers, logs and the session's end text show these
// numbers, and they keep the values of the Windows socket errors the program has always
// reported, so a refused connection is 10061 on every platform. Linux errno values and name
// look-up failures are mapped onto them here; docs/network.md has the whole table.
//
// The layer's own numbers (31000 and up) report frames and peers it refuses.

#include <cstdint>

namespace kx::net {

// --- The layer's own numbers. ---
inline constexpr int kErrJunk = 31000;         // more than 65536 unexpected bytes since a send
inline constexpr int kErrChunkTooBig = 31001;  // more than 131072 bytes buffered for one frame
inline constexpr int kErrBodyLenBad = 31002;   // length field below 0 or above 131072
inline constexpr int kErrIdle = 31003;         // accepted socket idle for more than 120000 ms
inline constexpr int kErrDeadline = 31004;     // accepted socket unproven past its deadline

// --- Windows socket numbers that the layer reports. ---
inline constexpr int kWsaEIntr = 10004;
inline constexpr int kWsaEBadF = 10009;
inline constexpr int kWsaEAcces = 10013;
inline constexpr int kWsaEFault = 10014;
inline constexpr int kWsaEInval = 10022;
inline constexpr int kWsaEMFile = 10024;
inline constexpr int kWsaEWouldBlock = 10035;  // never reported: the layer waits instead
inline constexpr int kWsaEInProgress = 10036;
inline constexpr int kWsaEAlready = 10037;
inline constexpr int kWsaENotSock = 10038;
inline constexpr int kWsaEDestAddrReq = 10039;
inline constexpr int kWsaEMsgSize = 10040;
inline constexpr int kWsaEProtoType = 10041;
inline constexpr int kWsaENoProtoOpt = 10042;
inline constexpr int kWsaEProtoNoSupport = 10043;
inline constexpr int kWsaESocktNoSupport = 10044;
inline constexpr int kWsaEOpNotSupp = 10045;
inline constexpr int kWsaEPfNoSupport = 10046;
inline constexpr int kWsaEAfNoSupport = 10047;
inline constexpr int kWsaEAddrInUse = 10048;
inline constexpr int kWsaEAddrNotAvail = 10049;
inline constexpr int kWsaENetDown = 10050;
inline constexpr int kWsaENetUnreach = 10051;
inline constexpr int kWsaENetReset = 10052;
inline constexpr int kWsaEConnAborted = 10053;
inline constexpr int kWsaEConnReset = 10054;
inline constexpr int kWsaENoBufs = 10055;
inline constexpr int kWsaEIsConn = 10056;  // also: open requested on a socket that has a handle
inline constexpr int kWsaENotConn = 10057;
inline constexpr int kWsaEShutdown = 10058;
inline constexpr int kWsaETooManyRefs = 10059;
inline constexpr int kWsaETimedOut = 10060;
inline constexpr int kWsaEConnRefused = 10061;
inline constexpr int kWsaELoop = 10062;
inline constexpr int kWsaENameTooLong = 10063;
inline constexpr int kWsaEHostDown = 10064;
inline constexpr int kWsaEHostUnreach = 10065;
inline constexpr int kWsaSysCallFailure = 10107;  // an errno without a counterpart
inline constexpr int kWsaHostNotFound = 11001;
inline constexpr int kWsaTryAgain = 11002;
inline constexpr int kWsaNoRecovery = 11003;
inline constexpr int kWsaNoData = 11004;  // also: open requested without a host

// The number for an errno value met by socket, bind, listen, accept, connect, send, recv or
// getsockopt(SO_ERROR). EAGAIN/EWOULDBLOCK give 10035, which callers never report; an errno
// without a counterpart gives 10107. 0 gives 0.
int WinsockErrorFromErrno(int error);

// The number for a getaddrinfo result (an EAI_* value); saved_errno is errno right after the
// call, used for EAI_SYSTEM. 0 gives 0.
int WinsockErrorFromLookup(int gai_error, int saved_errno);

}  // namespace kx::net
