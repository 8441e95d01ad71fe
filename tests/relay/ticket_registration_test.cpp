/*
 * Checks that a session ticket is admitted only after the injected mediation check confirms it,
 * and that TicketBook keeps a bounded set of the newest tickets in a ticket store.
 * RegisterAtCommServer gets the request parameters, the client's address, a check function and a
 * sink, and the tests watch what reaches the sink.
 */
#include "relay/ticket_registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "net/transport/auth_ticket_store.h"
#include "relay/ticket_book.h"
#include "rpc_server/server_error.h"

namespace kx::relay {
namespace {

// Leaves out keys 110 and 102 when given empty strings, so a case can lack a number or a contract
// entirely rather than carry an empty value.
foundation::TIntStringMap Params(std::string number, std::string password, std::string contract,
                                 std::string ticket) {
  foundation::TIntStringMap params;
  if (!number.empty()) params.Put(110, number);
  params.Put(111, password);
  if (!contract.empty()) params.Put(102, contract);
  params.Put(201, "Berater");
  params.Put(438, ticket);
  return params;
}

// The mediation service's answer for session 4711 of contract 7, password "Sitzung", for the
// client the relay names.
std::int32_t Check(std::int32_t number, const std::string& password, const std::string& ticket,
                   const std::string& client_address) {
  // A logic_error is not a ServerError, so it escapes the test's catch: the test fails unless the
  // registration passes the caller's address through.
  if (client_address != "10.0.0.5") throw std::logic_error("the client's address is not passed on");
  if (number != 4711 || password != "Sitzung" || ticket != "4711;c;r") {
    throw rpc_server::ServerError("EFalscheSitzungsdatenException", "falsch");
  }
  return 7;
}

struct Case {
  const char* what;
  foundation::TIntStringMap params;
  const char* refusal;  // nullptr: admitted
};

TEST(TicketRegistration, AdmitsOnlyTicketsTheMediationServiceConfirms) {
  // The other contract passes the check function, which answers 7, yet must still be refused. A
  // ticket for another number, a missing entry or a 307-character ticket expects a different
  // refusal name than a wrong password.
  const Case cases[] = {
      {"right", Params("4711", "Sitzung", "7", "4711;c;r"), nullptr},
      {"wrong password", Params("4711", "falsch", "7", "4711;c;r"),
       "EFalscheSitzungsdatenException"},
      {"other contract", Params("4711", "Sitzung", "8", "4711;c;r"),
       "EFalscheSitzungsdatenException"},
      {"ticket of another number", Params("4711", "Sitzung", "7", "4712;c;r"),
       "EUngueltigeDatenException"},
      {"no number", Params("", "Sitzung", "7", "4711;c;r"), "EUngueltigeDatenException"},
      {"no contract", Params("4711", "Sitzung", "", "4711;c;r"), "EUngueltigeDatenException"},
      {"oversized ticket", Params("4711", "Sitzung", "7", "4711;c;" + std::string(300, 'r')),
       "EUngueltigeDatenException"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> admitted;
    // Records what the registration hands on; in every refused case it must stay empty, so nothing
    // is stored before the check passes.
    const TicketSink sink = [&admitted](std::string ticket) { admitted = std::move(ticket); };
    try {
      RegisterAtCommServer(c.params, "10.0.0.5", Check, sink);
      EXPECT_EQ(c.refusal, nullptr) << c.what;
      EXPECT_EQ(admitted, "4711;c;r") << c.what;
    } catch (const rpc_server::ServerError& e) {
      ASSERT_NE(c.refusal, nullptr) << c.what << ": " << e.what();
      EXPECT_EQ(e.name(), c.refusal) << c.what;
      EXPECT_FALSE(admitted) << c.what;
    }
  }
}

TEST(TicketBook, KeepsTheNewestSessionsUpToItsLimit) {
  net::tAuthTicketStore store;
  TicketBook book(store, 2);
  EXPECT_FALSE(book.Add("not a ticket"));
  EXPECT_TRUE(book.Add("1;c1;r1"));
  EXPECT_TRUE(book.Add("2;c2;r2"));
  EXPECT_TRUE(book.Add("1;c1b;r1b"));  // again: replaced and now the newest
  // With a limit of 2, re-adding session 1 made it the newest, so session 3 pushes out session 2,
  // the oldest, whose lookup then gives an empty string.
  EXPECT_TRUE(book.Add("3;c3;r3"));
  EXPECT_EQ(store.Get(1), "1;c1b;r1b");
  EXPECT_EQ(store.Get(2), "");
  EXPECT_EQ(store.Get(3), "3;c3;r3");
}

}  // namespace
}  // namespace kx::relay
