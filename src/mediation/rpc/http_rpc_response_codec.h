#pragma once
// The outer form of every answer of the mediation server: a status character and a payload,
// either as plain text or inside an HTML page between the markers "s*+7538" and "e*+7538".
//
//   "0" + payload   success
//   "1" + payload   an error answer (the caller reads the server's error from the payload)
//   "2" + message   EUnknownException
//   "3"             EServerNotAccessableException "Client-Anmeldung fehlgeschlagen"
//   "4", "5"        ERequestException "Ungültiger Request"
// Anything else is EResponseException "Ungültiger Antwort-Status"; an empty answer is
// EResponseException "Leere Antwort".

#include <functional>
#include <string>
#include <string_view>

namespace kx::mediation {

using LogSink = std::function<void(std::string_view line)>;

struct RpcAnswer {
  bool error = false;  // status "1"
  std::string payload;
};

class tHttpRpcResponseCoDec {
 public:
  // An HTML answer without its markers logs one line (the answer cut to a sane length) and
  // throws ERequestException "Ungültiges Antwort-Format".
  static RpcAnswer DecodeAnswer(std::string_view answer, const LogSink& log);
};

// At most the first 200 characters of an answer, for log lines.
std::string AnswerForLog(std::string_view answer);

}  // namespace kx::mediation
