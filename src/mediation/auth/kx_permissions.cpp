#include "mediation/auth/kx_permissions.h"

namespace kx::mediation {
namespace {

constexpr TPermissionSet Bit(int number) { return static_cast<TPermissionSet>(1u << number); }

}  // namespace

void TKXPermissions::FillStandard(TKXPermissions& permissions) {
  permissions.AssignPermissions(1, Bit(kPermissionProfileManager));
  permissions.AssignPermissions(2, Bit(kPermissionSessionPlanner));
  permissions.AssignPermissions(0, Bit(kPermissionUserManager));
  permissions.AssignPermissions(3, Bit(kPermissionStartSession));
}

void TKXPermissions::AssignPermissions(std::uint8_t role, TPermissionSet permissions) {
  for (TKXPermissionAssignmen& record : table_) {
    if (record.role == role) {
      record.permissions = static_cast<TPermissionSet>(record.permissions | permissions);
      return;
    }
  }
  table_.push_back({role, permissions});
}

void TKXPermissions::ComputePermissions(TRoleSet roles) {
  TPermissionSet set = 0;
  for (int role = 0; role < kRoleCount; ++role) {
    if ((roles & (1u << role)) == 0) continue;
    for (const TKXPermissionAssignmen& record : table_) {
      if (record.role == role) set = static_cast<TPermissionSet>(set | record.permissions);
    }
  }
  set_.store(set);
}

bool TKXPermissions::HasPermission(int number) const {
  return number >= 0 && number <= 15 && (set_.load() & Bit(number)) != 0;
}

}  // namespace kx::mediation
