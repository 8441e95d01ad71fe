#pragma once
// The planned sessions of the contracts, kept as the planned-session texts the consultant
// program exchanges. The session password stays readable here because the planner shows it
// to the consultant and puts it into invitations.
//
// Thread-safe through the database; each operation is one transaction.

#include <cstdint>
#include <optional>
#include <vector>

#include "mediation/objects/geplante_sitzung2.h"
#include "mediation_server/mediation_database.h"

namespace kx::mediation_server {

class PlannedSessionStore {
 public:
  // database must outlive the store.
  explicit PlannedSessionStore(MediationDatabase& database) : database_(database) {}

  // Stores the session under its number; false when the number is taken. The contract must
  // exist. Throws std::invalid_argument for a start or end outside the date-time range.
  bool Insert(const mediation::TGeplanteSitzung2& session);
  // Replaces the session of the same number; false when there is none.
  bool Update(const mediation::TGeplanteSitzung2& session);
  bool Remove(std::int32_t number);

  std::optional<mediation::TGeplanteSitzung2> Find(std::int32_t number);
  // In the order of their start.
  std::vector<mediation::TGeplanteSitzung2> List(std::int32_t contract);

 private:
  MediationDatabase& database_;
};

}  // namespace kx::mediation_server
