/*
 * Unwraps a server answer. Plain text is only trimmed. HTML (first non-blank character '<') is cut
 * to what lies between the first start marker and the next end marker after it, with CRLF pairs
 * removed and blanks trimmed. The first character of the result is the status and the rest is the
 * payload.
 */
#include "mediation/rpc/http_rpc_response_codec.h"

#include "foundation/text_trim.h"
#include "mediation/rpc/call_texts.h"
#include "mediation/rpc/rpc_exceptions.h"

namespace kx::mediation {
namespace {

constexpr std::string_view kStartMarker = "s*+7538";
constexpr std::string_view kEndMarker = "e*+7538";
constexpr std::size_t kLoggedAnswerLength = 200;

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR is dropped only together with an immediately following LF; a lone CR or a lone LF
    // stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string AnswerForLog(std::string_view answer) {
  // E.g. a 250-character answer logs its first 200 characters followed by "...", 203 in all.
  if (answer.size() <= kLoggedAnswerLength) return std::string(answer);
  return std::string(answer.substr(0, kLoggedAnswerLength)) + "...";
}

RpcAnswer tHttpRpcResponseCoDec::DecodeAnswer(std::string_view answer, const LogSink& log) {
  if (answer.empty()) throw EResponseException("Leere Antwort");
  std::string text(foundation::TrimBlanks(answer));
  if (!text.empty() && text.front() == '<') {
    const std::size_t start = text.find(kStartMarker);
    // The end marker is sought only after the start marker, so an end marker that comes before it
    // does not count.
    const std::size_t end =
        start == std::string::npos ? start : text.find(kEndMarker, start + kStartMarker.size());
    if (end == std::string::npos) {
      if (log)
        log("Ungültiges Antwort-FormattHttpRpcResponseCoDec.decode|" + AnswerForLog(answer) + "|");
      throw ERequestException(texts::kBadAnswerFormat);
    }
    const std::size_t from = start + kStartMarker.size();
    text = std::string(
        foundation::TrimBlanks(WithoutLineBreaks(std::string_view(text).substr(from, end - from))));
  }

  // A text that is empty after unwrapping gets status '\0' and falls to the default case.
  const char status = text.empty() ? '\0' : text.front();
  std::string rest = text.empty() ? std::string() : text.substr(1);
  switch (status) {
    case '0':
      return RpcAnswer{false, std::move(rest)};
    case '1':
      return RpcAnswer{true, std::move(rest)};
    case '2':
      throw EUnknownException(rest);
    case '3':
      throw EServerNotAccessableException(texts::kClientSignInFailed);
    case '4':
    case '5':
      throw ERequestException(texts::kBadRequest);
    default:
      throw EResponseException(texts::kBadAnswerStatus);
  }
}

}  // namespace kx::mediation
