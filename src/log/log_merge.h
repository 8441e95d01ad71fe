#pragma once
// Moving one temporary log file into the shared log: its bytes are appended to the shared log and
// the temporary file is deleted. The caller holds the MergeLock (merge_lock.h) of the shared log,
// and nobody may still be appending to the temporary file, since lines written after the copy
// would be lost with it.
//
// Either the whole file moves or nothing does: when reading, writing or deleting fails, the shared
// log is cut back to its length before the merge and the temporary file stays for a later merge,
// so no line is lost and none appears twice.

#include <filesystem>

namespace kx::log {

// True when the temporary file was appended and deleted. False, with nothing changed, when it
// does not exist, is not a regular file (a link is never followed), is the shared log itself
// under any name, or a step failed.
bool MergeIntoSharedLog(const std::filesystem::path& temporary,
                        const std::filesystem::path& shared);

}  // namespace kx::log
