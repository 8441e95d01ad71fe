/*
 * Stores contracts and their start options in the mediation database, running each operation's SQL
 * inside one Transaction call and returning copies. Add and AddStartOption check for the contract
 * first and return false without writing when the check fails. A duplicate number or an unknown
 * contract therefore leaves the tables unchanged. Find and StartOptions read rows back by column
 * position in the order their SELECT names them.
 */
#include "mediation_server/contract_store.h"

#include "mediation_server/sql_statement.h"

namespace kx::mediation_server {
namespace {

// Step reports whether the query produced a row, which here means the number exists.
bool ContractExists(sqlite3* db, std::int32_t number) {
  SqlStatement query(db, "SELECT 1 FROM contracts WHERE number = ?1;");
  query.Bind(1, std::int64_t{number});
  return query.Step();
}

}  // namespace

bool ContractStore::Add(const ContractRecord& c) {
  return database_.Transaction([&](sqlite3* db) {
    // The check and the insert run in the same transaction callback, so an existing number is
    // never written twice.
    if (ContractExists(db, c.number)) return false;
    SqlStatement(db,
                 "INSERT INTO contracts (number, name, auth_type, trust_claims, directory_domain,"
                 " open_roles, participant_authorization, consultant_config, participant_config,"
                 " message, option_values, auth_methods)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12);")
        .Bind(1, std::int64_t{c.number})
        .Bind(2, c.name)
        .Bind(3, std::int64_t{c.auth_type})
        .Bind(4, std::int64_t{c.trust_claims})
        .Bind(5, c.directory_domain)
        .Bind(6, std::int64_t{c.open_roles})
        .Bind(7, std::int64_t{c.participant_authorization})
        .Bind(8, c.consultant_config)
        .Bind(9, c.participant_config)
        .Bind(10, c.message)
        .Bind(11, c.option_values)
        .Bind(12, c.auth_methods)
        .Run();
    return true;
  });
}

std::optional<ContractRecord> ContractStore::Find(std::int32_t number) {
  return database_.Transaction([&](sqlite3* db) -> std::optional<ContractRecord> {
    SqlStatement query(db,
                       "SELECT name, auth_type, trust_claims, directory_domain, open_roles,"
                       " participant_authorization, consultant_config, participant_config,"
                       " message, option_values, auth_methods FROM contracts WHERE number = ?1;");
    query.Bind(1, std::int64_t{number});
    if (!query.Step()) return std::nullopt;
    ContractRecord c;
    c.number = number;
    c.name = query.Text(0);
    // Column indices are one lower than in the INSERT because number is not selected; it is copied
    // from the argument instead. Flag columns read any nonzero integer as true.
    c.auth_type = static_cast<std::int32_t>(query.Int(1));
    c.trust_claims = query.Int(2) != 0;
    c.directory_domain = query.Text(3);
    // The role set is stored as a plain integer, one bit per role, and cast back here.
    c.open_roles = static_cast<mediation::RoleSet>(query.Int(4));
    c.participant_authorization = query.Int(5) != 0;
    c.consultant_config = query.Text(6);
    c.participant_config = query.Text(7);
    c.message = query.Text(8);
    c.option_values = query.Text(9);
    c.auth_methods = query.Text(10);
    return c;
  });
}

bool ContractStore::AddStartOption(std::int32_t contract, const mediation::TStartOption& o) {
  return database_.Transaction([&](sqlite3* db) {
    // An unknown contract gets no option rows, so every stored option names an existing contract.
    if (!ContractExists(db, contract)) return false;
    SqlStatement(db,
                 "INSERT INTO start_options (contract, kind, second_text, caption, target,"
                 " first_flag, focus, value) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);")
        .Bind(1, std::int64_t{contract})
        .Bind(2, o.kind)
        .Bind(3, o.second_text)
        .Bind(4, o.caption)
        .Bind(5, o.target)
        .Bind(6, std::int64_t{o.first_flag})
        .Bind(7, std::int64_t{o.focus})
        .Bind(8, o.value)
        .Run();
    return true;
  });
}

std::vector<mediation::TStartOption> ContractStore::StartOptions(std::int32_t contract) {
  return database_.Transaction([&](sqlite3* db) {
    SqlStatement query(db,
                       "SELECT kind, second_text, caption, target, first_flag, focus, value"
                       " FROM start_options WHERE contract = ?1 ORDER BY id;");
    query.Bind(1, std::int64_t{contract});
    std::vector<mediation::TStartOption> options;
    while (query.Step()) {
      mediation::TStartOption& o = options.emplace_back();
      o.kind = query.Text(0);
      o.second_text = query.Text(1);
      o.caption = query.Text(2);
      o.target = query.Text(3);
      o.first_flag = query.Int(4) != 0;
      o.focus = query.Int(5) != 0;
      o.value = query.Text(6);
    }
    return options;
  });
}

}  // namespace kx::mediation_server
