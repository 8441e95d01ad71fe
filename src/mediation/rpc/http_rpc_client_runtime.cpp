/*
 * Drives the mediation server's remote calls. SignIn runs the two-step exchange and stores one
 * session per server address. Prepare drops idle sessions, signs in when needed and builds the
 * enciphered call record; Call sends it, and ReadAnswer deciphers and unpacks the answer. The
 * session table is the only shared state and is touched only under mutex_, while sign-in requests
 * and dispatch run outside the lock. PlainCall uses no session at all and sends its parameters
 * openly in the URL.
 */
#include "mediation/rpc/http_rpc_client_runtime.h"

#include <cctype>
#include <vector>

#include "foundation/base64.h"
#include "foundation/int_string_map.h"
#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/text_cipher.h"
#include "foundation/text_trim.h"
#include "foundation/win1252.h"
#include "mediation/rpc/call_texts.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "mediation/rpc/rpc_records.h"

namespace kx::mediation {
namespace {

using foundation::IntToStr;


// The three "&"-separated fields of a sign-in answer; the last one takes the rest.
std::vector<std::string> SignInFields(std::string_view payload) {
  // Only the first two '&' split the text; e.g. "a&b&c&d" gives "a", "b" and "c&d". Fewer than two
  // '&' gives an empty vector, which callers treat as a bad answer.
  const std::size_t first = payload.find('&');
  const std::size_t second = first == std::string_view::npos ? first : payload.find('&', first + 1);
  if (second == std::string_view::npos) return {};
  return {std::string(payload.substr(0, first)),
          std::string(payload.substr(first + 1, second - first - 1)),
          std::string(payload.substr(second + 1))};
}

// Plain-call texts travel in the URL as they are, except what would end or corrupt it.
std::string PercentEncode(std::string_view text) {
  // Letters, digits, "-_.~" and the parentheses pass unchanged; every other byte becomes %XX in
  // uppercase hex. So a space becomes %20 and ';' becomes %3B, and no text can collide with the
  // ';' and ':' separators PlainCall places between parameters.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // The unsigned byte keeps std::isalnum defined for bytes above 127 and lets the shifts below
    // yield exactly two hex digits.
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '-' || c == '_' || c == '.' || c == '~' || c == '(' || c == ')') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace

THttpRpcClientRuntime::THttpRpcClientRuntime(RpcClientKeys keys, HttpRpcDispatcher& dispatcher,
                                             RpcCrypto& crypto,
                                             const platform::MonotonicClock& clock, LogSink log)
    : keys_(std::move(keys)),
      dispatcher_(dispatcher),
      crypto_(crypto),
      clock_(clock),
      log_(log ? std::move(log) : [](std::string_view) {}) {}

void THttpRpcClientRuntime::SignIn(const std::string& server) {
  const std::string key_number = IntToStr(keys_.key_number);

  // r1 goes out in clear; the answer's third field must decipher with the "as" private key back to
  // exactly r1.
  const std::string r1 = crypto_.RandomText();
  std::string answer =
      dispatcher_.Send(server + "?anmeldung1=" + key_number + "&auth=" + r1 + "&html=4");
  RpcAnswer decoded = tHttpRpcResponseCoDec::DecodeAnswer(answer, log_);
  if (decoded.error) throw EAnmeldungException(decoded.payload);
  std::vector<std::string> fields = SignInFields(decoded.payload);
  if (fields.empty()) BadAnswer(answer);
  // Authenticity first: a server with other keys sends texts we cannot read at all.
  if (RpcCrypto::Decrypt(keys_.client_private_as, fields[2]) != r1) {
    throw EAnmeldungException(texts::kServerNotAuthentic);
  }
  // The first field deciphers to the session number and the second to k1. Decrypt yields "" on any
  // failure, so a non-number or an empty k1 counts as a bad answer.
  const auto session = foundation::TryStrToInt(RpcCrypto::Decrypt(keys_.client_private_cc, fields[0]));
  const std::string k1 = RpcCrypto::Decrypt(keys_.client_private_cc, fields[1]);
  if (!session || k1.empty()) BadAnswer(answer);

  // In step two a fresh r2 (as html) and k1 (as auth) go back enciphered for the server's public
  // key, under the session number just received.
  const std::string r2 = crypto_.RandomText();
  const std::string a2 = Seal(r2);
  const std::string b2 = Seal(k1);
  answer = dispatcher_.Send(server + "?anmeldung2h=" + key_number + "&session=" +
                            IntToStr(*session) + "&auth=" + b2 + "&html=" + a2);
  decoded = tHttpRpcResponseCoDec::DecodeAnswer(answer, log_);
  if (decoded.error) throw EAnmeldungException(decoded.payload);
  fields = SignInFields(decoded.payload);
  if (fields.empty()) BadAnswer(answer);
  // The server's random arrives doubly enciphered, with cc on the outside and as on the inside, so
  // both private keys are needed. The other two fields are a proof text and that proof enciphered
  // with the new key.
  const std::string server_random = RpcCrypto::Decrypt(
      keys_.client_private_as, RpcCrypto::Decrypt(keys_.client_private_cc, fields[0]));
  const std::string proof = RpcCrypto::Decrypt(keys_.client_private_cc, fields[1]);
  const std::string enciphered_proof = RpcCrypto::Decrypt(keys_.client_private_cc, fields[2]);
  if (server_random.empty() || proof.empty() || enciphered_proof.empty()) BadAnswer(answer);
  std::string key;
  try {
    // The session key is the Base64Xor of server_random and r2, so it depends on both sides'
    // randoms; a Base64 failure here means the answer was unreadable.
    key = foundation::Base64Xor(server_random, r2);
  } catch (const foundation::EBase64Exception&) {
    BadAnswer(answer);
  }
  // The server shows it holds the same key by sending the proof already enciphered; enciphering it
  // here must give the identical text.
  if (foundation::TextCipher(key).Encipher(proof) != enciphered_proof) {
    throw EAnmeldungException(texts::kServerNotAuthentic);
  }

  // Only a finished session is stored. A new sign-in replaces the old entry, which resets its
  // counter to 0 and its last use to now.
  const std::lock_guard lock(mutex_);
  sessions_[server] = TSessionInfo{*session, std::move(key), 0, clock_.MonotonicMs()};
}

void THttpRpcClientRuntime::Call(THttpRpc& call, const std::string& server) {
  // Prepare may itself sign in first when this server has no live session.
  Prepared prepared = Prepare(call, server);
  std::string answer = dispatcher_.Send(server + "?session=" + IntToStr(prepared.session) +
                                        "&rpc=" + prepared.encoded_record);
  // The raw answer is checked before decoding because DecodeAnswer turns status "3" into an
  // exception. The retry happens once, so a second "3" reaches the caller as that exception,
  // thrown from ReadAnswer.
  if (!answer.empty() && answer.front() == '3') {
    // The server forgot the session (it restarted, or expired it first): sign in anew.
    SignIn(server);
    prepared = Prepare(call, server);
    answer = dispatcher_.Send(server + "?sessionNr=" + IntToStr(prepared.session) + "&rpc=" +
                              prepared.encoded_record);
  }
  // The answer is read with the key the record was sealed with, not with whatever the table holds
  // by then.
  ReadAnswer(call, answer, prepared.key);
}

void THttpRpcClientRuntime::PlainCall(THttpRpc& call, const std::string& server) {
  const auto& parameters = call.parameters();
  // The URL has the form "?cmd=N&params=count;" followed by "number:text;" for each parameter;
  // e.g. command 800 with parameter 1 = "a b" gives "?cmd=800&params=1;1:a%20b;". Texts are
  // converted to Windows-1252 before encoding.
  std::string url = server + "?cmd=" + IntToStr(call.command()) + "&params=" +
                    IntToStr(static_cast<std::int64_t>(parameters.Count())) + ";";
  for (std::size_t i = 0; i < parameters.Count(); ++i) {
    url += IntToStr(parameters.KeyAt(i)) + ":" +
           PercentEncode(foundation::Utf8ToWin1252(parameters.ValueAt(i))) + ";";
  }
  const RpcAnswer decoded = tHttpRpcResponseCoDec::DecodeAnswer(dispatcher_.Send(url), log_);
  if (decoded.error) throw EServersideException(call.Result(0), call.Result(1));
  try {
    // The payload is parsed as a number-to-text map and added to the call's results entry by
    // entry; a parse failure is reported as a bad request format.
    const auto results = foundation::TIntStringMap::CreateFromString(decoded.payload);
    for (std::size_t i = 0; i < results.Count(); ++i) {
      call.results().Put(results.KeyAt(i), results.ValueAt(i));
    }
  } catch (const foundation::EParseException&) {
    throw ERpcCodeException(texts::kBadRequestFormat);
  }
}

std::int32_t THttpRpcClientRuntime::CallCounter(const std::string& server) {
  const std::lock_guard lock(mutex_);
  const auto it = sessions_.find(server);
  // Only the stored session is consulted, so a session that is expired but not yet purged still
  // reports its counter.
  return it == sessions_.end() ? 0 : it->second.counter;
}

THttpRpcClientRuntime::Prepared THttpRpcClientRuntime::Prepare(const THttpRpc& call,
                                                               const std::string& server) {
  const std::int64_t lifetime_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(kSessionLifetime).count();
  bool signed_in;
  {
    const std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.MonotonicMs();
    // Each Prepare purges every server's sessions idle longer than kSessionLifetime, not only this
    // server's. E.g. with last use at 0, now = 1800000 ms keeps the session and 1800001 drops it.
    std::erase_if(sessions_, [&](const auto& entry) {
      return now - entry.second.last_use_ms > lifetime_ms;
    });
    signed_in = sessions_.count(server) != 0;
  }
  // SignIn runs without the lock because it sends requests. Two threads may both sign in, and the
  // session stored last wins.
  if (!signed_in) SignIn(server);

  RpcRequestRecord record;
  {
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(server);
    // The table is looked up again under a fresh lock because it may have changed while unlocked.
    if (it == sessions_.end()) throw EServerNotAccessableException(texts::kClientNotSignedIn);
    TSessionInfo& session = it->second;
    // The counter is incremented before use, so the first call of a session carries 1 and
    // overlapping calls get distinct values.
    record.counter = ++session.counter;
    session.last_use_ms = clock_.MonotonicMs();
    record.random = crypto_.RecordRandom();
    record.command = call.command();
    record.parameters = call.parameters();
    // The record is built and enciphered while the lock is held. The session key is copied into
    // Prepared so the answer can be read after the lock is released.
    const std::string bytes = EncodeRequestRecord(record, session.key, session.number);
    return Prepared{session.number, session.key,
                    foundation::Base64Encode(foundation::TextCipher(session.key).Encipher(bytes))};
  }
}

void THttpRpcClientRuntime::ReadAnswer(THttpRpc& call, std::string_view answer,
                                       const std::string& key) {
  // DecodeAnswer's own exceptions (statuses "2" to "5", an empty answer, HTML without markers)
  // pass through unchanged, since the call sits outside the try.
  const RpcAnswer decoded = tHttpRpcResponseCoDec::DecodeAnswer(answer, log_);
  try {
    // The payload is trimmed, Base64-decoded, deciphered with the session key and unpacked. Any
    // std::runtime_error on the way, including a check-word mismatch from a wrong key, becomes
    // BadAnswer.
    const std::string record = foundation::TextCipher(key).Decipher(
        foundation::Base64Decode(foundation::TrimBlanks(decoded.payload)));
    call.results() = DecodeAnswerRecord(record, key);
  } catch (const std::runtime_error&) {
    BadAnswer(answer);
  }
  if (!decoded.error) return;
  // For status "1" the deciphered results must number exactly two; results 0 and 1 are taken as
  // the error name and the message.
  if (call.results().Count() != 2) BadAnswer(answer);
  throw EServersideException(call.Result(0), call.Result(1));
}

void THttpRpcClientRuntime::BadAnswer(std::string_view answer) {
  // The answer, cut by AnswerForLog, is logged; the user sees only the generic format text.
  log_("Ungültiges Antwort-Format:<tab>" + AnswerForLog(answer));
  throw EAnmeldungException(texts::kBadAnswerFormat);
}

std::string THttpRpcClientRuntime::Seal(std::string_view plain) {
  // Encrypt yields nothing when the server's public key fails RpcCrypto's group check.
  auto sealed = crypto_.Encrypt(keys_.server_public, plain);
  // A deployment whose server key is unusable cannot authenticate any server.
  if (!sealed) throw EAnmeldungException(texts::kServerNotAuthentic);
  return std::move(*sealed);
}

}  // namespace kx::mediation
