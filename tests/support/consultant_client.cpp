/*
 * Runs the RPC client runtime over an HTTP dispatcher for tests. Call builds one THttpRpc from a
 * command number and numbered text parameters, sends it through the runtime to the given URL and
 * returns the result map. SignIn, PrepareSession and RegisterTicket each fill fixed parameters and
 * call Call. The number that SignIn returns is what the other two expect.
 */
#include "support/consultant_client.h"

#include "foundation/string_string_map.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/http_rpc.h"
#include "mediation/rpc/password_digest.h"

namespace kx::test_deployment {

ConsultantClient::ConsultantClient(const mediation::RpcClientKeys& keys, bool load_http) {
  if (load_http) http_.LoadWinInet("");
  // The dispatcher, crypto and clock are declared before runtime_, so they exist when the runtime
  // is built here, after the optional library load.
  runtime_.emplace(keys, dispatcher_, crypto_, clock_, nullptr);
}

foundation::TIntStringMap ConsultantClient::Call(
    const std::string& url, std::int32_t command,
    std::vector<std::pair<std::int32_t, std::string>> params) {
  mediation::THttpRpc call(command);
  // params is taken by value, so each text can be moved into the call.
  for (auto& [number, text] : params) call.SetParameter(number, std::move(text));
  runtime_->Call(call, url);
  return call.results();
}

std::string ConsultantClient::SignIn(const std::string& mediation_url) {
  // Parameter 110 of the first reply is passed back as parameter 110 of the second call. The
  // second call's results are dropped, and a refusal shows only as an exception from the runtime.
  const std::string number =
      Call(mediation_url, 400, {{102, "7"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}})
          .Lookup(110);
  foundation::TStringStringMap credentials;
  // The credential map carries a digest of the password, not the password itself.
  credentials.Put("password", mediation::PasswordDigest("Geheimnis"));
  credentials.Put("kennung", "berater");
  Call(mediation_url, 402, {{110, number}, {411, credentials.SaveToString()}});
  return number;
}

foundation::TIntStringMap ConsultantClient::PrepareSession(const std::string& mediation_url,
                                                           const std::string& number,
                                                           const std::string& password,
                                                           const std::string& ticket) {
  // Only the ticket is set in the connection data. It is serialised into parameter 433, and the
  // number goes into both 107 and 110.
  mediation::TVerbindungsDaten2 own;
  own.ticket = ticket;
  return Call(mediation_url, 405,
              {{107, number}, {110, number}, {111, password}, {433, own.SaveToString()}});
}

void ConsultantClient::RegisterTicket(const std::string& relay_url, const std::string& number,
                                      const std::string& password, const std::string& ticket) {
  Call(relay_url, 21,
       {{110, number}, {111, password}, {102, "7"}, {201, "Berater"}, {438, ticket}});
}

}  // namespace kx::test_deployment
