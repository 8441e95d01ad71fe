/*
 * Keeps a role-to-permission table and turns a granted role set into the bitmask that
 * HasPermission tests.
 */
#include "mediation/auth/kx_permissions.h"

namespace kx::mediation {
namespace {

constexpr PermissionBits Bit(int number) { return static_cast<PermissionBits>(1u << number); }

}  // namespace

void KXPermissions::FillStandard(KXPermissions& permissions) {
  permissions.AssignPermissions(1, Bit(kPermissionProfileManager));
  permissions.AssignPermissions(2, Bit(kPermissionSessionPlanner));
  permissions.AssignPermissions(0, Bit(kPermissionUserManager));
  permissions.AssignPermissions(3, Bit(kPermissionStartSession));
}

void KXPermissions::AssignPermissions(std::uint8_t role, PermissionBits permissions) {
  for (TKXPermissionAssignmen& record : table_) {
    if (record.role == role) {
      // A repeated role merges its bits into the existing record instead of adding a second
      // record.
      record.permissions = static_cast<PermissionBits>(record.permissions | permissions);
      return;
    }
  }
  table_.push_back({role, permissions});
}

void KXPermissions::ComputePermissions(RoleSet roles) {
  // Built in a local variable and stored once, so a reader on another thread sees the old or the
  // new set, never a partial one.
  PermissionBits set = 0;
  for (int role = 0; role < kRoleCount; ++role) {
    // With the standard table, roles 1 and 3 set give bits 0 and 3, a set value of 9.
    if ((roles & (1u << role)) == 0) continue;
    for (const TKXPermissionAssignmen& record : table_) {
      if (record.role == role) set = static_cast<PermissionBits>(set | record.permissions);
    }
  }
  set_.store(set);
}

bool KXPermissions::HasPermission(int number) const {
  // The range check keeps the shift within the 16-bit set.
  return number >= 0 && number <= 15 && (set_.load() & Bit(number)) != 0;
}

}  // namespace kx::mediation
