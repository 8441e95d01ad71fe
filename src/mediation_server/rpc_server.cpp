/*
 * Answers the service's HTTP queries: two sign-in steps, calls enciphered under a session key, and
 * plain calls. Step one opens a pending session in the session table, and step two derives the key
 * from the server's and the client's random texts and completes that session. An enciphered call
 * takes its key from the table, decodes the record, passes its counter through the table's replay
 * check and runs the operation that Register filed for its command. Plain calls use the map that
 * RegisterPlain fills and carry no caller state.
 */
#include "mediation_server/rpc_server.h"

#include "foundation/base64.h"
#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/text_cipher.h"
#include "mediation/rpc/rpc_records.h"

namespace kx::mediation_server {
namespace {

using foundation::TIntStringMap;

// The message a client shows when a sign-in step is refused; the reason stays in our log.
constexpr std::string_view kSignInRefused = "1Anmeldung am Server fehlgeschlagen";
constexpr std::string_view kBadRequest = "4";
// Returned when the session number has no key: it was never opened, is still pending or has
// expired.
constexpr std::string_view kUnknownSession = "3";
// Sign-in texts are curve numbers of a few dozen digits; anything longer is not ours.
constexpr std::size_t kMaxSignInText = 512;

}  // namespace

RpcServer::RpcServer(ServerKeys keys, mediation::RpcCrypto& crypto, RpcSessionTable& sessions,
                     mediation::LogSink log)
    : keys_(std::move(keys)),
      crypto_(crypto),
      sessions_(sessions),
      log_(log ? std::move(log) : [](std::string_view) {}) {
  // Test-seals a short text with each client public key, so that Seal can take its result without
  // checking.
  if (!crypto_.Encrypt(keys_.client_public_cc, "x") ||
      !crypto_.Encrypt(keys_.client_public_as, "x")) {
    throw std::runtime_error("server keys: a client public key is not a usable key");
  }
}

void RpcServer::Register(std::int32_t command, Operation operation) {
  operations_[command] = std::move(operation);
}

void RpcServer::RegisterPlain(std::int32_t command, Operation operation) {
  plain_operations_[command] = std::move(operation);
}

std::string RpcServer::HandleQuery(const foundation::TStringStringMap& query,
                                   std::string_view peer_address) {
  if (query.Contains("anmeldung1")) return SignInStepOne(query);
  if (query.Contains("anmeldung2h")) return SignInStepTwo(query);
  if (query.Contains("rpc")) {
    // The number comes from "session" if that is present, else from "sessionNr"; text that is not
    // an integer gets kBadRequest.
    const auto session = foundation::TryStrToInt(
        query.Contains("session") ? query.Lookup("session") : query.Lookup("sessionNr"));
    if (!session) return std::string(kBadRequest);
    return EncipheredCall(*session, query.Lookup("rpc"), peer_address);
  }
  if (query.Contains("cmd")) {
    return PlainCall(query.Lookup("cmd"), query.Lookup("params"), peer_address);
  }
  return std::string(kBadRequest);
}

std::string RpcServer::SignInStepOne(const foundation::TStringStringMap& query) {
  const std::string challenge_from_client = query.Lookup("auth");
  if (!KnownKeyNumber(query.Lookup("anmeldung1")) || challenge_from_client.empty() ||
      challenge_from_client.size() > kMaxSignInText) {
    log_("sign-in step 1 refused: unknown key number or bad challenge");
    return std::string(kSignInRefused);
  }
  // The server's challenge is kept in the pending session, and step two must bring it back.
  std::string challenge = crypto_.RandomText();
  const auto session = sessions_.Open(challenge);
  if (!session) {
    log_("sign-in step 1 refused: session table full");
    return std::string(kSignInRefused);
  }
  // The answer is "0" and three sealed texts joined by "&". With session 4711 it is "0" + Seal(cc,
  // "4711") + "&" + Seal(cc, challenge) + "&" + Seal(as, client challenge).
  return "0" + Seal(keys_.client_public_cc, foundation::IntToStr(*session)) + "&" +
         Seal(keys_.client_public_cc, challenge) + "&" +
         Seal(keys_.client_public_as, challenge_from_client);
}

std::string RpcServer::SignInStepTwo(const foundation::TStringStringMap& query) {
  const auto session = foundation::TryStrToInt(query.Lookup("session"));
  const std::string a2 = query.Lookup("html");
  const std::string b2 = query.Lookup("auth");
  if (!KnownKeyNumber(query.Lookup("anmeldung2h")) || !session || a2.size() > kMaxSignInText ||
      b2.size() > kMaxSignInText) {
    log_("sign-in step 2 refused: malformed request");
    return std::string(kSignInRefused);
  }
  const std::string client_random = mediation::RpcCrypto::Decrypt(keys_.server_private, a2);
  const std::string challenge = mediation::RpcCrypto::Decrypt(keys_.server_private, b2);
  // The server random is drawn before the check because its length is the minimum the client
  // random must reach.
  const std::string server_random = crypto_.RandomText();
  if (client_random.size() < server_random.size() || challenge.empty()) {
    log_("sign-in step 2 refused: undecipherable texts");
    return std::string(kSignInRefused);
  }
  std::string key;
  try {
    // The session key combines both randoms; a client random that is not a valid Base64 text
    // throws and ends the sign-in.
    key = foundation::Base64Xor(server_random, client_random);
  } catch (const foundation::EBase64Exception&) {
    log_("sign-in step 2 refused: client random is not a curve number text");
    return std::string(kSignInRefused);
  }
  // Fails for an unknown or expired session, one already complete, or a challenge other than the
  // one stored in step one, so each pending session completes at most once.
  if (!sessions_.Complete(*session, challenge, key)) {
    log_("sign-in step 2 refused: unknown session or wrong challenge");
    return std::string(kSignInRefused);
  }
  // A random proof goes out both plain and enciphered under the new key, so the holder of the key
  // can check that it deciphers to the same text.
  const std::string proof = crypto_.RandomText();
  const std::string enciphered_proof = foundation::TextCipher(key).Encipher(proof);
  return "0" + Seal(keys_.client_public_cc, Seal(keys_.client_public_as, server_random)) + "&" +
         Seal(keys_.client_public_cc, proof) + "&" + Seal(keys_.client_public_cc, enciphered_proof);
}

std::string RpcServer::EncipheredCall(std::int32_t session, std::string_view encoded,
                                      std::string_view peer_address) {
  const auto key = sessions_.KeyOf(session);
  if (!key) return std::string(kUnknownSession);
  std::string record;
  try {
    // Only Base64 errors are caught here; a record that deciphers to nonsense is refused by the
    // decoding below.
    record = foundation::TextCipher(*key).Decipher(foundation::Base64Decode(encoded));
  } catch (const foundation::EBase64Exception&) {
    return std::string(kBadRequest);
  }
  const auto request = mediation::DecodeRequestRecord(record, *key, session);
  // The counter is checked only for a record that decoded with this key and session, so a damaged
  // record uses up no counter.
  const auto caller = request ? sessions_.AcceptCall(session, request->counter) : nullptr;
  if (!caller) {
    log_("call refused: damaged record, foreign key or replayed counter");
    return std::string(kBadRequest);
  }
  // The context holds a raw pointer; the shared pointer caller keeps the state alive until the
  // call returns.
  const CallContext context{session, std::string(peer_address), caller.get()};
  try {
    // Success is status '0'. A ServerError becomes status '1' with its name under 0 and its
    // message under 1, enciphered under the same key.
    return Enciphered('0', Run(operations_, request->command, request->parameters, context), *key);
  } catch (const ServerError& error) {
    TIntStringMap results;
    results.Put(0, error.name());
    results.Put(1, error.what());
    return Enciphered('1', results, *key);
  }
}

std::string RpcServer::PlainCall(std::string_view command, std::string_view params,
                                 std::string_view peer_address) {
  const auto number = foundation::TryStrToInt(command);
  if (!number) return std::string(kBadRequest);
  // The client ends every parameter with ";", the map text has no final separator.
  if (!params.empty() && params.back() == ';') params.remove_suffix(1);
  TIntStringMap parameters;
  try {
    parameters = TIntStringMap::CreateFromString(params);
  } catch (const foundation::EParseException&) {
    return std::string(kBadRequest);
  }
  try {
    // Plain calls have session 0 and no caller state, so plain operations cannot use call.caller.
    const CallContext context{0, std::string(peer_address), nullptr};
    return "0" + Run(plain_operations_, *number, parameters, context).SaveToString();
  } catch (const ServerError&) {
    return "1";
  }
}

TIntStringMap RpcServer::Run(const std::map<std::int32_t, Operation>& operations,
                             std::int32_t command, const TIntStringMap& params,
                             const CallContext& context) {
  const auto it = operations.find(command);
  if (it == operations.end()) {
    throw ServerError("EUnbekannteFunktionException",
                      "Unbekannte Funktion " + foundation::IntToStr(command));
  }
  try {
    return it->second(params, context);
  } catch (const ServerError&) {
    throw;
  } catch (const std::exception& e) {
    log_("operation " + foundation::IntToStr(command) + " failed: " + e.what());
    throw ServerError("EServerException", "Interner Fehler des Servers");
  }
}

std::string RpcServer::Enciphered(char status, const TIntStringMap& results, std::string_view key) {
  const std::string record = mediation::EncodeAnswerRecord(results, crypto_.RecordRandom(), key);
  return status + foundation::Base64Encode(foundation::TextCipher(key).Encipher(record));
}

std::string RpcServer::Seal(std::string_view public_key, std::string_view plain) {
  // The constructor made sure both public keys are usable.
  return crypto_.Encrypt(public_key, plain).value();
}

bool RpcServer::KnownKeyNumber(std::string_view text) const {
  const auto number = foundation::TryStrToInt(text);
  return number && *number == keys_.key_number;
}

}  // namespace kx::mediation_server
