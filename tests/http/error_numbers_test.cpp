/*
 * Checks how libcurl result codes are turned into the program's error numbers and how those
 * numbers are turned into German texts. A table pins the codes that must be told apart. A sweep
 * over every failure code checks that each one lands on a number of at least 12000 that has a text
 * of its own.
 */
#include "http/error_numbers.h"

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kx::http {
namespace {

using ::testing::Not;
using ::testing::StartsWith;

// Several libcurl codes share one number, so the caller cannot tell them apart: resolving the host
// and resolving the proxy both give 12007, and sending and receiving errors both give 12031.
TEST(StatusFromCurlCodeTest, MapsTheFailuresTheProgramTellsApart) {
  const struct {
    CURLcode code;
    int status;
  } cases[] = {
      {CURLE_OK, 0},
      {CURLE_OPERATION_TIMEDOUT, 12002},
      {CURLE_URL_MALFORMAT, 12005},
      {CURLE_UNSUPPORTED_PROTOCOL, 12006},
      {CURLE_COULDNT_RESOLVE_HOST, 12007},
      {CURLE_COULDNT_RESOLVE_PROXY, 12007},
      {CURLE_COULDNT_CONNECT, 12029},
      {CURLE_LOGIN_DENIED, 12015},
      {CURLE_AUTH_ERROR, 12015},
      {CURLE_ABORTED_BY_CALLBACK, 12017},
      {CURLE_PARTIAL_FILE, 12030},
      {CURLE_RECV_ERROR, 12031},
      {CURLE_SEND_ERROR, 12031},
      {CURLE_PROXY, 12033},
      {CURLE_GOT_NOTHING, 12152},
      {CURLE_WEIRD_SERVER_REPLY, 12152},
      {CURLE_FILESIZE_EXCEEDED, 12152},
      {CURLE_TOO_MANY_REDIRECTS, 12156},
      {CURLE_SSL_CONNECT_ERROR, 12157},
      {CURLE_PEER_FAILED_VERIFICATION, 12169},
      {CURLE_SSL_CLIENTCERT, 12044},
      {CURLE_OUT_OF_MEMORY, 12004},
      {CURLE_FTP_WEIRD_PASV_REPLY, 12003},
      {CURLE_OBSOLETE20, 12003},
  };
  for (const auto& c : cases) {
    // Adds libcurl's own text for the code to the failure message, so a broken row can be found
    // without looking up the enum value.
    EXPECT_EQ(StatusFromCurlCode(c.code), c.status) << curl_easy_strerror(c.code);
  }
}

// Every failure, including codes newer than the table, lands on a number the program has a
// text for.
TEST(StatusFromCurlCodeTest, EveryFailureGetsAKnownNumber) {
  // Starts at 1 because CURLE_OK maps to 0, and runs ten past CURL_LAST so that codes this libcurl
  // does not define are covered by the fallback too.
  for (int code = 1; code < CURL_LAST + 10; ++code) {
    const int status = StatusFromCurlCode(code);
    EXPECT_GE(status, 12000) << code;
    // Unknown numbers get the generic text, so a code without a dedicated text would show up here
    // as a failure.
    EXPECT_THAT(ErrorNumberText(status), Not(StartsWith("Unbekannter Fehler"))) << code;
  }
}

TEST(ErrorNumberTextTest, NamesAnUnknownNumber) {
  // A number with no text of its own gets the generic prefix followed by the number in decimal.
  EXPECT_EQ(ErrorNumberText(12345), "Unbekannter Fehler 12345");
  EXPECT_EQ(ErrorNumberText(kErrorTimeout),
            "Zeitüberschreitung: der Server hat nicht rechtzeitig geantwortet");
}

}  // namespace
}  // namespace kx::http
