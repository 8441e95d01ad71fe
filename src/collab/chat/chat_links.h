#pragma once
// Links in chat texts: whether a typed text holds one (the "Link senden" entry is offered only
// then), and which words of a shown line may be opened by a click. Only "http://", "https://"
// and "ftp://" words open; a "www." or "\\server" word counts as a link for offering the push
// but is never opened from the history, since the peer's text must not reach a local file or
// another scheme's handler.

#include <cstddef>
#include <string_view>
#include <vector>

namespace kx::collab::chat {

// One word of the text as it is split for ContainsURL: blanks separate, line ends count as
// blanks. Case-insensitive: "http://", "https://", "ftp://"; "www." with a further dot after the
// first; two backslashes followed by a name (not a third backslash).
bool IsURLLike(std::string_view word);
bool ContainsURL(std::string_view text);

// A word that a click may open: one of the three schemes above, something after it, and no
// control character.
bool IsOpenableLink(std::string_view word);

struct LinkRange {
  std::size_t offset;
  std::size_t length;
  friend bool operator==(const LinkRange&, const LinkRange&) = default;
};
// The openable words of a text, in order (split at blanks, tabs and line ends).
std::vector<LinkRange> OpenableLinks(std::string_view text);

}  // namespace kx::collab::chat
