#pragma once
// Deleting a folder tree without ever following a symbolic link. Whoever can write inside a tree
// could plant a link to a folder elsewhere; a delete that followed it would empty that folder.
// Here every step is taken relative to the descriptor of the folder just opened (openat with
// O_NOFOLLOW, fstatat without following, unlinkat), so a link anywhere in the tree is removed
// as a link and its target is neither entered nor touched.

#include <filesystem>

namespace kx::platform {

// Removes path and, when it is a folder, everything below it. A path that is a link (to a
// folder or anything else) or a plain file is itself unlinked; a path that does not exist is not
// an error. Only the last component of path is not followed; links among its parent folders are.
//
// Throws std::system_error naming the entry and the call that failed (a folder without write
// permission, for example); entries removed before the failure stay removed. One descriptor is
// open per folder level, so a tree deeper than the process's descriptor limit cannot be removed.
void RemoveTree(const std::filesystem::path& path);

}  // namespace kx::platform
