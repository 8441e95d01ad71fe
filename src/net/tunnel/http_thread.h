#pragma once
// THttpThread: the worker that carries the packets of one tunnel client socket through HTTP,
// one at a time, on its own thread, so a slow request never stalls the loop thread.
//
// Modes, tried in this order for a packet, and the first that works stays for all later ones:
//   raw POST    POST base + "h.pl?s=<random>A", "Content-Type: application/octet-stream";
//   text POST   POST base + "h.pl?s=<random>",  "Content-Type: application/text-plain";
//   GET-only    the packet as tunnel text (tunnel_text.h) in the URL, in parts of at most the
//               shared chunk size: middle parts to "QTB<letter>b.pl?<number>=<part>.", the last
//               to "QTB<letter>a.pl?<number>=<part>."; the first names 999, each later one the
//               number the server answered ("<HTML>CT=<number></HTML>", 1 to 9 digits).
// base is "http://<host>:<port>/cgi-bin/". A POST counts only with status 200 and an answer of
// at least 4 bytes (else 693) that starts with the packet magic "QTTP" (else 694); a failed
// POST mode moves on to the next mode within the same packet. Falling back to GET-only sets the
// shared flag (which starts as the forced flag).
//
// GET-only retries. A failed part is sent again under the next letter ("O", then "P".."Y") and
// the shared chunk size shrinks for the parts after it. A retried middle part keeps exactly the
// characters of its first try: the server may have appended that try already and only the
// answer was lost, so cutting it shorter would lose characters. After "Y" the result is 1997
// (middle part) or 1995 (last part). The last part is answered with "<HTML>Ho<br>" + tunnel
// text + "<br>hoh</HTML>"; an answer in another form, or one whose text does not decode to at
// most kMaxBodyBytes, counts as failed and is retried.
//
// Log lines: "THttpThread.DoGetOnly HTTP error1:\t|<url>| <status>" (middle part, non-200),
// "...error3:..." (middle part, 200 with another answer), "...error2:\t|<base>| <status>"
// (last part, non-200).
//
// Threads. Submit and the destructor are for the owner's thread. The result and log handlers
// run on the worker thread and must hand their work over (the socket posts it to the loop).
// The destructor cancels a running request (within about 100 ms) and joins the worker; no
// handler runs after it returns. context, values and random must outlive the worker; random
// is used on the worker thread only.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "http/http_context.h"
#include "http/win_inet_http.h"
#include "net/tunnel/tunnel_values.h"
#include "platform/secure_random.h"

namespace kx::net::tunnel {

class THttpThread {
 public:
  static constexpr int kErrShortAnswer = 693;
  static constexpr int kErrNoMagic = 694;
  static constexpr int kErrLastPartFailed = 1995;
  static constexpr int kErrMiddlePartFailed = 1997;

  // result: 200 and the answer packet, or the error code and an empty text.
  using ResultHandler = std::function<void(int result, std::string answer)>;
  using LogHandler = std::function<void(std::string line)>;

  THttpThread(http::HttpContext& context, TunnelValues& values, platform::SecureRandom& random,
              std::string host, std::uint16_t port, bool force_get_only, ResultHandler on_result,
              LogHandler on_log);
  ~THttpThread();
  THttpThread(const THttpThread&) = delete;
  THttpThread& operator=(const THttpThread&) = delete;

  // Hands one packet to the worker. False (and the packet is dropped) while the previous one
  // is still under way.
  bool Submit(std::string packet);

 private:
  enum class Mode { kRawPost, kTextPost, kGetOnly };

  void Run();
  int Exchange();
  int DoPost(bool raw);
  int DoGetOnly();
  int Get(const std::string& url);
  bool Terminated() const;

  http::tWinInetHttp http_;
  TunnelValues& values_;
  platform::SecureRandom& random_;
  const std::string base_;
  const ResultHandler on_result_;
  const LogHandler on_log_;
  Mode mode_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool idle_ = true;
  bool work_ = false;
  bool terminated_ = false;
  std::string packet_;  // owned by the worker between work_ and idle_
  std::string answer_;

  std::thread thread_;  // last: starts once everything above is set
};

}  // namespace kx::net::tunnel
