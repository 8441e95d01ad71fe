#pragma once
// KXPermissions: which consultant functions the signed-in user may use, derived from the roles
// the server granted.
//
// The role table maps each role to a set of permissions (records TKXPermissionAssignmen); the
// program fills it once at start (Standard()). ComputePermissions replaces the current permission
// set after every successful authorisation; before the first it is empty. One object is created
// at start and handed to the sign-in and to every window that hides or shows a function.
//
// Threads: the table is filled before the object is shared; ComputePermissions runs on the main
// thread and HasPermission may run on any thread (the set is an atomic).

#include <atomic>
#include <cstdint>
#include <vector>

#include "mediation/objects/role_set_text.h"

namespace kx::mediation {

using PermissionBits = std::uint16_t;

// The permissions the program checks.
inline constexpr int kPermissionProfileManager = 0;  // role 1: profile manager entry and button
inline constexpr int kPermissionSessionPlanner = 1;  // role 2: session planner entry
inline constexpr int kPermissionUserManager = 2;     // role 0: user manager entry
inline constexpr int kPermissionStartSession = 3;    // role 3: the entries that start a session

struct TKXPermissionAssignmen {
  std::uint8_t role = 0;
  PermissionBits permissions = 0;
};

class KXPermissions {
 public:
  // An empty table.
  KXPermissions() = default;
  KXPermissions(const KXPermissions&) = delete;
  KXPermissions& operator=(const KXPermissions&) = delete;

  // The program's table: role 1 gives permission 0, role 2 permission 1, role 0 permission 2 and
  // role 3 permission 3.
  static void FillStandard(KXPermissions& permissions);

  // ORs permissions into the record of role, creating it.
  void AssignPermissions(std::uint8_t role, PermissionBits permissions);

  // The set becomes the union of the records of the roles 0 to 10 in roles.
  void ComputePermissions(RoleSet roles);

  // Whether permission number (0 to 15) is in the current set; false for any other number.
  bool HasPermission(int number) const;

  PermissionBits PermissionSet() const { return set_.load(); }

 private:
  std::vector<TKXPermissionAssignmen> table_;
  std::atomic<PermissionBits> set_{0};
};

}  // namespace kx::mediation
