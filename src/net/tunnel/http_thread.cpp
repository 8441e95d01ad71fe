/*
 * Runs one worker thread per client socket. The thread waits for a packet from Submit, sends it
 * through Exchange and hands the status and answer to on_result_. Exchange tries raw POST, then
 * text POST, then GET-only, and mode_ keeps the mode last reached, so later packets start there.
 * DoGetOnly splits the packet's tunnel text into parts chained by the numbers the server answers,
 * retrying each part under successive letters. idle_, work_, terminated_ and packet_ are shared
 * with the owner's thread under mutex_.
 */
#include "net/tunnel/http_thread.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "foundation/text_trim.h"
#include "net/frame_format.h"
#include "net/tunnel/tunnel_reply.h"
#include "net/tunnel/tunnel_text.h"

namespace kx::net::tunnel {

namespace {

constexpr std::string_view kPacketMagic = "QTTP";
constexpr std::string_view kChunkStart = "<HTML>CT=";
constexpr std::string_view kChunkEnd = "</HTML>";
constexpr std::string_view kFirstNumber = "999";
constexpr std::size_t kMaxNumberDigits = 9;
constexpr int kOk = 200;
constexpr std::uint32_t kRandomBound = 2147483647;  // s= takes 0..2147483646

// The answer a GET-only last part may carry: the text of the largest frame body, wrapped.
constexpr std::size_t kMaxGetAnswerBytes =
    (kMaxBodyBytes + 2) / 3 * 4 + 1 + kGetOnlyAnswerStart.size() + kGetOnlyAnswerEnd.size();

// The number of a "<HTML>CT=<number></HTML>" answer, or nothing.
std::optional<std::string> ChunkNumber(std::string_view body) {
  // Upper-casing makes the match case-blind: "<html>ct=42</html>" yields "42".
  std::string text(foundation::TrimBlanks(body));
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The size test keeps the start and end markers from overlapping. "<HTML>CT=</HTML>" passes it,
  // but is then refused because its number is empty.
  if (text.size() < kChunkStart.size() + kChunkEnd.size() || !text.starts_with(kChunkStart) ||
      !text.ends_with(kChunkEnd)) {
    return std::nullopt;
  }
  std::string number =
      text.substr(kChunkStart.size(), text.size() - kChunkStart.size() - kChunkEnd.size());
  // The number is kept as text, leading zeros included, and is sent as is in the next part's URL.
  const bool digits =
      !number.empty() && number.size() <= kMaxNumberDigits &&
      std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return std::nullopt;
  return number;
}

// The packet of a last part's answer, or nothing.
std::optional<std::string> GetOnlyAnswer(std::string_view body) {
  // Unlike ChunkNumber, this match is case-sensitive and does not trim blanks.
  if (body.size() < kGetOnlyAnswerStart.size() + kGetOnlyAnswerEnd.size() ||
      !body.starts_with(kGetOnlyAnswerStart) || !body.ends_with(kGetOnlyAnswerEnd)) {
    return std::nullopt;
  }
  const std::string_view text =
      body.substr(kGetOnlyAnswerStart.size(),
                  body.size() - kGetOnlyAnswerStart.size() - kGetOnlyAnswerEnd.size());
  // Text that does not decode within kMaxBodyBytes yields nothing, which DoGetOnly treats as a
  // failed last part.
  return TunnelDecode(text, kMaxBodyBytes);
}

}  // namespace

THttpThread::THttpThread(http::HttpContext& context, TunnelValues& values,
                         platform::SecureRandom& random, std::string host, std::uint16_t port,
                         bool force_get_only, ResultHandler on_result, LogHandler on_log)
    : http_(context),
      values_(values),
      random_(random),
      base_("http://" + host + ":" + std::to_string(port) + "/cgi-bin/"),
      on_result_(std::move(on_result)),
      on_log_(std::move(on_log)),
      mode_(force_get_only ? Mode::kGetOnly : Mode::kRawPost) {
  // The shared flag starts as the forced flag; Exchange sets it once GET-only is reached.
  values_.get_only = force_get_only;
  // The test stays true until the destructor sets terminated_, which is how a running request
  // learns to stop.
  http_.SetCancelTest([this] { return !Terminated(); });
  thread_ = std::thread([this] { Run(); });
}

THttpThread::~THttpThread() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex so that Run's wait predicate and Terminated both see it.
    terminated_ = true;
  }
  wake_.notify_all();
  // The join comes before any member is destroyed. Run checks terminated_ before calling
  // on_result_, so a packet cancelled here yields no result.
  thread_.join();
}

bool THttpThread::Submit(std::string packet) {
  {
    const std::lock_guard lock(mutex_);
    // idle_ stays false from here until Run has finished the exchange, so a second Submit
    // meanwhile is refused.
    if (!idle_ || terminated_) return false;
    idle_ = false;
    work_ = true;
    packet_ = std::move(packet);
  }
  wake_.notify_all();
  return true;
}

bool THttpThread::Terminated() const {
  const std::lock_guard lock(mutex_);
  return terminated_;
}

void THttpThread::Run() {
  for (;;) {
    {
      // Waking without work (a spurious or timed-out wait) means nothing to send: only a
      // submitted packet is ever sent, never the previous one again.
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return work_ || terminated_; });
      if (terminated_) return;
      // work_ is cleared but idle_ stays false, so packet_ belongs to the worker until the result
      // is ready.
      work_ = false;
    }
    answer_.clear();
    const int result = Exchange();
    if (Terminated()) return;
    // Only a 200 carries the answer; every error code comes with an empty text.
    std::string answer = result == kOk ? std::move(answer_) : std::string();
    {
      const std::lock_guard lock(mutex_);
      // idle_ is set before on_result_ runs, so an owner reacting to the result may Submit the
      // next packet at once.
      idle_ = true;
    }
    on_result_(result, std::move(answer));
  }
}

int THttpThread::Exchange() {
  // Each mode falls through to the next within the same packet; a 0 returned on termination is
  // discarded by Run.
  if (mode_ == Mode::kRawPost) {
    if (DoPost(true) == kOk) return kOk;
    if (Terminated()) return 0;
    mode_ = Mode::kTextPost;
  }
  if (mode_ == Mode::kTextPost) {
    if (DoPost(false) == kOk) return kOk;
    if (Terminated()) return 0;
    values_.get_only = true;
    mode_ = Mode::kGetOnly;
  }
  return DoGetOnly();
}

int THttpThread::DoPost(bool raw) {
  // A fresh random number is drawn for each POST; the raw mode adds "A" to tell the two POST forms
  // apart.
  std::string url = base_ + "h.pl?s=" + std::to_string(random_.Below(kRandomBound));
  if (raw) url += "A";
  http_.SetMethod("POST");
  http_.RequestHeaders() = {
      "Cache-Control: no-cache", "Pragma: no-cache",
      raw ? "Content-Type: application/octet-stream" : "Content-Type: application/text-plain"};
  http_.RequestBody() = packet_;
  http_.SetResponseLimit(kMaxBodyBytes);
  http_.Request(url);
  if (http_.Status() != kOk) return http_.Status();
  const std::string& body = http_.ResponseBody();
  // The short-answer test comes first, so a 2-byte body gives 693 rather than 694. answer_ keeps
  // the magic.
  if (body.size() < kPacketMagic.size()) return kErrShortAnswer;
  if (!body.starts_with(kPacketMagic)) return kErrNoMagic;
  answer_ = body;
  return kOk;
}

int THttpThread::Get(const std::string& url) {
  http_.Request(url);
  return http_.Status();
}

int THttpThread::DoGetOnly() {
  // This clears the headers and body left from the POST modes, since the same http_ object is
  // reused.
  http_.RequestHeaders().clear();
  http_.RequestBody().clear();
  http_.SetMethod("GET");
  // This limit is the tunnel text of the largest frame body plus both wrappers, the same
  // (n+2)/3*4+1 shape as ChainTable::kMaxTextChars.
  http_.SetResponseLimit(kMaxGetAnswerBytes);
  std::string text = TunnelEncode(packet_);
  std::string number(kFirstNumber);

  // With no failures, 250 characters of text and a chunk size of 100 give two middle parts of 100
  // and a last part of 50.
  while (text.size() > values_.chunk_chars) {
    // The part keeps its first length through every retry (see the header).
    const std::string part = text.substr(0, values_.chunk_chars);
    char letter = kFirstLetter;
    for (;;) {
      const std::string url =
          base_ + "QTB" + letter + "b.pl?" + number + "=" + ShiftForLetter(part, letter) + ".";
      const int status = Get(url);
      if (Terminated()) return 0;
      // A 200 carrying anything but a chunk number fails too; it is logged as error3.
      const auto next = status == kOk ? ChunkNumber(http_.ResponseBody()) : std::nullopt;
      if (next) {
        number = *next;
        // This erases part.size() rather than chunk_chars, which may have shrunk during the
        // retries.
        text.erase(0, part.size());
        break;
      }
      on_log_(std::string("THttpThread.DoGetOnly HTTP ") + (status == kOk ? "error3:" : "error1:") +
              "\t|" + url + "| " + std::to_string(status));
      std::this_thread::yield();
      // Shrinking affects only the parts after this one; the part being retried keeps its length.
      values_.chunk_chars = ShrinkChunk(values_.chunk_chars);
      const auto following = NextLetter(letter);
      if (!following) return kErrMiddlePartFailed;
      letter = *following;
    }
  }

  // The letters start over for the last part.
  char letter = kFirstLetter;
  for (;;) {
    const int status =
        Get(base_ + "QTB" + letter + "a.pl?" + number + "=" + ShiftForLetter(text, letter) + ".");
    if (Terminated()) return 0;
    if (status == kOk) {
      auto answer = GetOnlyAnswer(http_.ResponseBody());
      // A 200 whose body is not a well-formed answer is retried without a log line.
      if (answer) {
        answer_ = std::move(*answer);
        return kOk;
      }
    } else {
      on_log_("THttpThread.DoGetOnly HTTP error2:\t|" + base_ + "| " + std::to_string(status));
    }
    std::this_thread::yield();
    // The last part is always the whole remaining text, so the smaller size no longer changes this
    // packet, only later ones.
    values_.chunk_chars = ShrinkChunk(values_.chunk_chars);
    const auto following = NextLetter(letter);
    if (!following) return kErrLastPartFailed;
    letter = *following;
  }
}

}  // namespace kx::net::tunnel
