/*
 * Translates libcurl result codes into the program's HTTP error numbers and those numbers into
 * German texts for the user. StatusFromCurlCode groups related libcurl codes by cause into one
 * number each, so callers compare against a few constants instead of libcurl's whole list.
 * ErrorNumberText then gives the message for such a number. kErrorInvalidOperation and
 * kErrorInvalidHeader never come out of StatusFromCurlCode but still have texts here.
 */
#include "http/error_numbers.h"

#include <curl/curl.h>

#include "foundation/int_text.h"

namespace kx::http {

int StatusFromCurlCode(int curl_code) {
  // The int is cast back to CURLcode so the cases can use libcurl's names; any value not listed,
  // including numbers no enumerator names, reaches default.
  switch (static_cast<CURLcode>(curl_code)) {
    // Success gives 0, which no error number uses, so callers can tell it apart.
    case CURLE_OK:
      return 0;
    case CURLE_OPERATION_TIMEDOUT:
      return kErrorTimeout;
    case CURLE_URL_MALFORMAT:
      return kErrorInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kErrorUnrecognizedScheme;
    // A failed name look-up of the server and of the proxy share one number.
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return kErrorNameNotResolved;
    // Refused connections over TCP and over QUIC are treated alike.
    case CURLE_COULDNT_CONNECT:
    case CURLE_QUIC_CONNECT_ERROR:
      return kErrorCannotConnect;
    // libcurl reports this when one of its callbacks aborted the transfer.
    case CURLE_ABORTED_BY_CALLBACK:
      return kErrorCancelled;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
      return kErrorLoginFailure;
    // The answer ended before all announced data arrived.
    case CURLE_PARTIAL_FILE:
      return kErrorConnectionAborted;
    // Failures while sending or receiving on a connection already set up.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return kErrorConnectionReset;
    case CURLE_PROXY:
      return kErrorInvalidProxyRequest;
    // Unparsable or empty replies, answers over the size limit and HTTP/2 or HTTP/3 framing errors
    // all count as an invalid response, which is why its text says "or too large".
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return kErrorInvalidServerResponse;
    case CURLE_BAD_CONTENT_ENCODING:
      return kErrorDecodingFailed;
    case CURLE_TOO_MANY_REDIRECTS:
      return kErrorRedirectFailed;
    // Handshake, cipher, TLS engine and CA or CRL file failures share one number; certificate
    // trust problems are kept apart below.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return kErrorSecureChannel;
    // The server's certificate, its issuer or the pinned key did not check out.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return kErrorInvalidCertificate;
    // Only the failed certificate status check has its own number.
    case CURLE_SSL_INVALIDCERTSTATUS:
      return kErrorCertRevocationFailed;
    // Problems with the local client certificate are reported as the server wanting one.
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CLIENTCERT:
      return kErrorClientCertNeeded;
    // Failures inside the client: out of memory, options it refused, calls out of order.
    case CURLE_FAILED_INIT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_HTTP_POST_ERROR:
    case CURLE_FUNCTION_NOT_FOUND:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_INTERFACE_FAILED:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_SETOPT_OPTION_SYNTAX:
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_AGAIN:
    case CURLE_NO_CONNECTION_AVAILABLE:
    case CURLE_RECURSIVE_API_CALL:
    case CURLE_UNRECOVERABLE_POLL:
      return kErrorInternal;
    // Everything else belongs to protocols this client never speaks (FTP, TFTP, LDAP, SSH,
    // RTSP), is an obsolete number, or is newer than this table: libcurl's detail text says more.
    default:
      return kErrorExtended;
  }
}

// Numbers not listed, including 0 and any HTTP status, fall to the default, so 404 gives
// "Unbekannter Fehler 404".
std::string ErrorNumberText(int code) {
  switch (code) {
    case kErrorTimeout:
      return "Zeitüberschreitung: der Server hat nicht rechtzeitig geantwortet";
    case kErrorExtended:
      return "Die Anfrage ist fehlgeschlagen";
    case kErrorInternal:
      return "Interner Fehler des HTTP-Clients";
    case kErrorInvalidUrl:
      return "Ungültige Serveradresse (URL)";
    case kErrorUnrecognizedScheme:
      return "Das Protokoll der Serveradresse wird nicht unterstützt";
    case kErrorNameNotResolved:
      return "Der Servername konnte nicht aufgelöst werden";
    case kErrorLoginFailure:
      return "Die Anmeldung wurde abgelehnt";
    case kErrorInvalidOperation:
      return "Ungültige Anfragemethode";
    case kErrorCancelled:
      return "Der Vorgang wurde abgebrochen";
    case kErrorCannotConnect:
      return "Keine Verbindung zum Server möglich";
    case kErrorConnectionAborted:
      return "Die Verbindung wurde vorzeitig beendet";
    case kErrorConnectionReset:
      return "Die Verbindung wurde zurückgesetzt";
    case kErrorInvalidProxyRequest:
      return "Die Anfrage an den Proxyserver ist fehlgeschlagen";
    case kErrorClientCertNeeded:
      return "Der Server verlangt ein Client-Zertifikat";
    case kErrorCertRevocationFailed:
      return "Der Sperrstatus des Serverzertifikats konnte nicht geprüft werden";
    case kErrorInvalidServerResponse:
      return "Die Antwort des Servers ist ungültig oder zu groß";
    case kErrorInvalidHeader:
      return "Ungültige Kopfzeile in der Anfrage";
    case kErrorRedirectFailed:
      return "Zu viele Weiterleitungen";
    case kErrorSecureChannel:
      return "Fehler beim Aufbau der sicheren Verbindung";
    case kErrorDecodingFailed:
      return "Die Antwort des Servers konnte nicht dekodiert werden";
    case kErrorInvalidCertificate:
      return "Das Zertifikat des Servers ist ungültig";
    default:
      return "Unbekannter Fehler " + foundation::IntToStr(code);
  }
}

}  // namespace kx::http
