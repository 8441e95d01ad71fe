#pragma once
// A server's side of the enciphered remote calls (the mediation service and the relay both
// answer them): the two sign-in steps, the checks of every call, dispatch to numbered
// operations, and the plain (unenciphered) calls.
//
// HandleQuery takes the decoded query of one request and returns the whole answer text:
//   anmeldung1=<key number>&auth=<r1>                 first sign-in step
//   anmeldung2h=<key number>&session=<n>&auth=<b2>&html=<a2>   second step
//   session=<n>&rpc=<record> (or sessionNr=<n>)         an enciphered call
//   cmd=<command>&params=<count;number:text;...>       a plain call
// Answers start with the status: "0" success, "1" error (sign-in: the message; calls: the
// enciphered error name and message), "3" unknown or expired session, "4" a request that
// fails a check (foreign key, replayed counter, damaged record, unknown form).
//
// An operation gets the call's parameters and its context: the RPC session, the client's
// address (for throttling guesses) and the RPC session's `State` (rpc_session_table.h), which
// records what the caller has established so far. An operation refuses by throwing
// ServerError; any other exception is logged and answered as an internal error.
//
// Thread-safe: the HTTP service calls it from several threads. Handlers run concurrently and
// must guard their own state (the mediation service's caller state has its own mutex).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/base64.h"
#include "foundation/int_string_map.h"
#include "foundation/int_text.h"
#include "foundation/string_string_map.h"
#include "foundation/text_cipher.h"
#include "mediation/rpc/http_rpc_response_codec.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation/rpc/rpc_records.h"
#include "rpc_server/query_string.h"
#include "rpc_server/rpc_session_table.h"
#include "rpc_server/server_error.h"
#include "rpc_server/server_keys.h"

namespace kx::rpc_server {

// What an operation learns about the call besides its parameters.
template <class State>
struct CallContext {
  std::int32_t rpc_session = 0;  // 0 for plain calls
  std::string peer_address;      // the client's address as the HTTP service saw it
  State* caller = nullptr;       // the RPC session's state; null for plain calls
};

template <class State>
using Operation = std::function<foundation::TIntStringMap(const foundation::TIntStringMap& params,
                                                          const CallContext<State>& context)>;

namespace answer {
// The message a client shows when a sign-in step is refused; the reason stays in our log.
inline constexpr std::string_view kSignInRefused = "1Anmeldung am Server fehlgeschlagen";
inline constexpr std::string_view kBadRequest = "4";
inline constexpr std::string_view kUnknownSession = "3";
}  // namespace answer

// Sign-in texts are curve numbers of a few dozen digits; anything longer is not ours.
inline constexpr std::size_t kMaxSignInText = 512;

template <class State>
class RpcServer {
 public:
  // crypto and sessions must outlive the server. Throws std::runtime_error when a client
  // public key of `keys` is not usable.
  RpcServer(ServerKeys keys, mediation::RpcCrypto& crypto, RpcSessionTable<State>& sessions,
            mediation::LogSink log)
      : keys_(std::move(keys)),
        crypto_(crypto),
        sessions_(sessions),
        log_(log ? std::move(log) : [](std::string_view) {}) {
    if (!crypto_.Encrypt(keys_.client_public_cc, "x") ||
        !crypto_.Encrypt(keys_.client_public_as, "x")) {
      throw std::runtime_error("server keys: a client public key is not a usable key");
    }
  }

  // Registration happens before the first request.
  void Register(std::int32_t command, Operation<State> operation) {
    operations_[command] = std::move(operation);
  }
  void RegisterPlain(std::int32_t command, Operation<State> operation) {
    plain_operations_[command] = std::move(operation);
  }

  // peer_address is the client's address, handed to the operations.
  std::string HandleQuery(const foundation::TStringStringMap& query,
                          std::string_view peer_address = {}) {
    if (query.Contains("anmeldung1")) return SignInStepOne(query, peer_address);
    if (query.Contains("anmeldung2h")) return SignInStepTwo(query);
    if (query.Contains("rpc")) {
      const auto session = foundation::TryStrToInt(
          query.Contains("session") ? query.Lookup("session") : query.Lookup("sessionNr"));
      if (!session) return std::string(answer::kBadRequest);
      return EncipheredCall(*session, query.Lookup("rpc"), peer_address);
    }
    if (query.Contains("cmd")) {
      return PlainCall(query.Lookup("cmd"), query.Lookup("params"), peer_address);
    }
    return std::string(answer::kBadRequest);
  }

 private:
  std::string SignInStepOne(const foundation::TStringStringMap& query,
                            std::string_view peer_address) {
    const std::string challenge_from_client = query.Lookup("auth");
    if (!KnownKeyNumber(query.Lookup("anmeldung1")) || challenge_from_client.empty() ||
        challenge_from_client.size() > kMaxSignInText) {
      log_("sign-in step 1 refused: unknown key number or bad challenge");
      return std::string(answer::kSignInRefused);
    }
    std::string challenge = crypto_.RandomText();
    // Before any curve work: a refused first step costs the server next to nothing.
    const auto session = sessions_.Open(challenge, peer_address);
    if (!session) {
      log_("sign-in step 1 refused: session table full or too many pending from the address");
      return std::string(answer::kSignInRefused);
    }
    return "0" + Seal(keys_.client_public_cc, foundation::IntToStr(*session)) + "&" +
           Seal(keys_.client_public_cc, challenge) + "&" +
           Seal(keys_.client_public_as, challenge_from_client);
  }

  std::string SignInStepTwo(const foundation::TStringStringMap& query) {
    const auto session = foundation::TryStrToInt(query.Lookup("session"));
    const std::string a2 = query.Lookup("html");
    const std::string b2 = query.Lookup("auth");
    if (!KnownKeyNumber(query.Lookup("anmeldung2h")) || !session || a2.size() > kMaxSignInText ||
        b2.size() > kMaxSignInText) {
      log_("sign-in step 2 refused: malformed request");
      return std::string(answer::kSignInRefused);
    }
    // A number that names no pending session is answered before any curve work.
    if (!sessions_.IsPending(*session)) {
      log_("sign-in step 2 refused: unknown session or wrong challenge");
      return std::string(answer::kSignInRefused);
    }
    const std::string client_random = mediation::RpcCrypto::Decrypt(keys_.server_private, a2);
    const std::string challenge = mediation::RpcCrypto::Decrypt(keys_.server_private, b2);
    const std::string server_random = crypto_.RandomText();
    if (client_random.size() < server_random.size() || challenge.empty()) {
      log_("sign-in step 2 refused: undecipherable texts");
      return std::string(answer::kSignInRefused);
    }
    std::string key;
    try {
      key = foundation::Base64Xor(server_random, client_random);
    } catch (const foundation::EBase64Exception&) {
      log_("sign-in step 2 refused: client random is not a curve number text");
      return std::string(answer::kSignInRefused);
    }
    if (!sessions_.Complete(*session, challenge, key)) {
      log_("sign-in step 2 refused: unknown session or wrong challenge");
      return std::string(answer::kSignInRefused);
    }
    const std::string proof = crypto_.RandomText();
    const std::string enciphered_proof = foundation::TextCipher(key).Encipher(proof);
    return "0" + Seal(keys_.client_public_cc, Seal(keys_.client_public_as, server_random)) + "&" +
           Seal(keys_.client_public_cc, proof) + "&" +
           Seal(keys_.client_public_cc, enciphered_proof);
  }

  std::string EncipheredCall(std::int32_t session, std::string_view encoded,
                             std::string_view peer_address) {
    const auto key = sessions_.KeyOf(session);
    if (!key) return std::string(answer::kUnknownSession);
    std::string record;
    try {
      record = foundation::TextCipher(*key).Decipher(foundation::Base64Decode(encoded));
    } catch (const foundation::EBase64Exception&) {
      return std::string(answer::kBadRequest);
    }
    const auto request = mediation::DecodeRequestRecord(record, *key, session);
    const auto caller = request ? sessions_.AcceptCall(session, request->counter) : nullptr;
    if (!caller) {
      log_("call refused: damaged record, foreign key or replayed counter");
      return std::string(answer::kBadRequest);
    }
    const CallContext<State> context{session, std::string(peer_address), caller.get()};
    try {
      return Enciphered('0', Run(operations_, request->command, request->parameters, context),
                        *key);
    } catch (const ServerError& error) {
      foundation::TIntStringMap results;
      results.Put(0, error.name());
      results.Put(1, error.what());
      return Enciphered('1', results, *key);
    }
  }

  std::string PlainCall(std::string_view command, std::string_view params,
                        std::string_view peer_address) {
    const auto number = foundation::TryStrToInt(command);
    if (!number) return std::string(answer::kBadRequest);
    const auto parameters = ParsePlainParameters(params);
    if (!parameters) return std::string(answer::kBadRequest);
    try {
      const CallContext<State> context{0, std::string(peer_address), nullptr};
      return "0" + Run(plain_operations_, *number, *parameters, context).SaveToString();
    } catch (const ServerError&) {
      return "1";
    }
  }

  foundation::TIntStringMap Run(const std::map<std::int32_t, Operation<State>>& operations,
                                std::int32_t command, const foundation::TIntStringMap& params,
                                const CallContext<State>& context) {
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

  std::string Enciphered(char status, const foundation::TIntStringMap& results,
                         std::string_view key) {
    const std::string record = mediation::EncodeAnswerRecord(results, crypto_.RecordRandom(), key);
    return status + foundation::Base64Encode(foundation::TextCipher(key).Encipher(record));
  }

  std::string Seal(std::string_view public_key, std::string_view plain) {
    // The constructor made sure both public keys are usable.
    return crypto_.Encrypt(public_key, plain).value();
  }

  bool KnownKeyNumber(std::string_view text) const {
    const auto number = foundation::TryStrToInt(text);
    return number && *number == keys_.key_number;
  }

  const ServerKeys keys_;
  mediation::RpcCrypto& crypto_;
  RpcSessionTable<State>& sessions_;
  const mediation::LogSink log_;
  std::map<std::int32_t, Operation<State>> operations_;
  std::map<std::int32_t, Operation<State>> plain_operations_;
};

}  // namespace kx::rpc_server
