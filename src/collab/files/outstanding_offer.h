#pragma once
// The files this side offered the peer (the list of a confirmation request) and the peer's
// answer to it. An answer counts only while this side's own offer is outstanding, and only for
// lines of that offer: an answer without an offer, a second answer to one offer, and any line
// that was not offered are ignored and named in a log line. So a peer can never make this side
// send a file it did not offer.
//
// Lines are "F:" or "D:" followed by a local path, each ended by CR, as in the request.
// Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::collab::files {

class OutstandingOffer {
 public:
  using LogLine = std::function<void(std::string_view)>;
  explicit OutstandingOffer(LogLine log) : log_(std::move(log)) {}

  // The lines just offered; an older offer still outstanding is withdrawn.
  void Offer(std::vector<std::string> lines);
  bool Outstanding() const { return outstanding_; }

  // The offered lines the answer accepts, in the answer's order, each at most once; nothing
  // when no offer was outstanding. An empty answer is a refusal. The offer is settled either way.
  std::optional<std::vector<std::string>> TakeAnswer(std::string_view answer);

 private:
  LogLine log_;
  bool outstanding_ = false;
  std::vector<std::string> lines_;
};

// The CR-ended lines of an entry list; a leading CR and empty lines are dropped.
std::vector<std::string> EntryLines(std::string_view text);
std::string JoinEntryLines(const std::vector<std::string>& lines);

}  // namespace kx::collab::files
