#pragma once
// The numbers a failed HTTP request reports in place of an HTTP status. The rest of the program
// (the RPC dispatcher, the tunnel worker, the proxy probe, the server failover) tells failures
// apart by these numbers, which keep the values of the Windows Internet error codes they stand
// for, so logs and stored codes read the same on every platform. HTTP status codes stay below
// 1000; every number here is 12000 or more.
//
// docs/http-client.md lists which libcurl result becomes which number.

#include <string>

namespace kx::http {

inline constexpr int kErrorTimeout = 12002;                // deadline passed
inline constexpr int kErrorExtended = 12003;               // failure with a detail text only
inline constexpr int kErrorInternal = 12004;               // the HTTP library itself failed
inline constexpr int kErrorInvalidUrl = 12005;             // URL could not be split
inline constexpr int kErrorUnrecognizedScheme = 12006;     // scheme other than http/https
inline constexpr int kErrorNameNotResolved = 12007;        // server or proxy name unknown
inline constexpr int kErrorLoginFailure = 12015;           // authentication refused
inline constexpr int kErrorInvalidOperation = 12016;       // method is not a valid token
inline constexpr int kErrorCancelled = 12017;              // the cancel test said stop
inline constexpr int kErrorCannotConnect = 12029;          // no TCP connection to server/proxy
inline constexpr int kErrorConnectionAborted = 12030;      // connection ended mid-answer
inline constexpr int kErrorConnectionReset = 12031;        // send or receive failed
inline constexpr int kErrorInvalidProxyRequest = 12033;    // proxy handshake failed
inline constexpr int kErrorClientCertNeeded = 12044;       // server wants a client certificate
inline constexpr int kErrorCertRevocationFailed = 12057;   // certificate status not checkable
inline constexpr int kErrorInvalidServerResponse = 12152;  // garbled or oversized answer
inline constexpr int kErrorInvalidHeader = 12153;          // a request header line is malformed
inline constexpr int kErrorRedirectFailed = 12156;         // too many redirects
inline constexpr int kErrorSecureChannel = 12157;          // TLS handshake or setup failed
inline constexpr int kErrorDecodingFailed = 12175;         // content encoding undecodable
inline constexpr int kErrorInvalidCertificate = 12169;     // server certificate not trusted

// The number for a libcurl result code (a CURLcode value; CURLE_OK gives 0). Codes libcurl
// may add in later versions, and codes of protocols this client never speaks, give
// kErrorExtended, whose text is libcurl's own detail message.
int StatusFromCurlCode(int curl_code);

// A German text for the user for one of the numbers above; "Unbekannter Fehler" followed by the
// number for any other. HTTP status texts are the request's business (tWinInetHttp::ErrorText).
std::string ErrorNumberText(int code);

}  // namespace kx::http
