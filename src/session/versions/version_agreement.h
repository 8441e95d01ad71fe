#pragma once
// The rule both programs use to pick one version of a module from their two lists.

#include <cstdint>
#include <span>

namespace kx::session::versions {

// The newer program's list leads: when peer_build < own_build the own list leads and the peer's
// follows, otherwise (equal builds included) the peer's list leads. Every version of the leader,
// up to its first 0, that also occurs in the follower gives a pair (i, j) of its positions in the
// two lists (j of its first occurrence). The pair with the smallest i + j wins, ties going to the
// smaller i, and the result is that version; 0 ("none") when the lists share no version.
//
// Negative entries and entries after a 0 may appear in a peer's list; they never match a
// supported version, so they only shift positions, as they do in the peer's own computation.
std::int32_t AgreeVersion(std::span<const std::int32_t> own, std::span<const std::int32_t> peer,
                          std::int32_t own_build, std::int32_t peer_build);

}  // namespace kx::session::versions
