/*
 * Keeps the lines of one outstanding offer and matches the peer's answer against them; also splits
 * and joins CR-ended line lists.
 */
#include "collab/files/outstanding_offer.h"

#include <algorithm>

namespace kx::collab::files {

std::vector<std::string> EntryLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\r');
    // end == 0 marks an empty line or a leading CR; a last line with no CR is kept.
    if (end != 0) lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::string JoinEntryLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\r';
  return text;
}

void OutstandingOffer::Offer(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  outstanding_ = true;
}

std::optional<std::vector<std::string>> OutstandingOffer::TakeAnswer(std::string_view answer) {
  if (!outstanding_) {
    log_("File answer without an open offer ignored");
    return std::nullopt;
  }
  // The offer is settled before the answer is read, so a second answer finds no offer.
  outstanding_ = false;
  std::vector<std::string> accepted;
  for (std::string& line : EntryLines(answer)) {
    const auto offered = std::find(lines_.begin(), lines_.end(), line);
    if (offered == lines_.end()) {
      log_("File answer names an entry that was not offered; ignored");
      continue;
    }
    accepted.push_back(std::move(*offered));
    // Erasing the match means a repeated answer line finds nothing the second time and is logged.
    lines_.erase(offered);
  }
  lines_.clear();
  return accepted;
}

}  // namespace kx::collab::files
