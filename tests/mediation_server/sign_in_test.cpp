// The consultant's authorisation for every authorisation type a contract may name.
#include <gtest/gtest.h>

#include "service_fixture.h"

namespace kx::mediation_server {
namespace {

using foundation::IntToStr;
using foundation::TStringStringMap;
using test::RolesOf;

// A braced GUID inside group names. The first trusting-contract case matches a group by this GUID
// even though the text before and after it differs.
constexpr char kGroupGuid[] = "{0A1B2C3D-0000-1111-2222-333344445555}";

// Built on ServiceTest, which adds contract kContract (user ID and password) and the user "chef"
// with roles 0, 1, 2, 3 and 10.
class ConsultantSignIn : public test::ServiceTest {
 protected:
  // ASSERT_TRUE in a void helper returns only from the helper, so a failed Add is reported but the
  // test goes on.
  void AddContract(std::int32_t number, std::int32_t auth_type, bool trust = false,
                   mediation::RoleSet open_roles = 0, std::string domain = "") {
    ContractRecord contract;
    contract.number = number;
    contract.auth_type = auth_type;
    contract.trust_claims = trust;
    contract.open_roles = open_roles;
    contract.directory_domain = std::move(domain);
    ASSERT_TRUE(context_.contracts.Add(contract));
  }

  // Stores a user of kind kDirectoryGroup with no password hash. not_in_all fills the record's
  // last flag; in the trusting-contract test that flag keeps the roles of the "all users" group
  // away.
  void AddGroup(std::int32_t contract, std::string name, mediation::RoleSet roles,
                mediation::RoleSet denied = 0, bool not_in_all = false) {
    EXPECT_EQ(context_.users.Add({contract, UserKind::kDirectoryGroup, std::move(name), "", "",
                                  roles, denied, not_in_all}),
              UserChange::kDone);
  }

  // Authorize for `contract` with the data; the role text, or the refusal's error name.
  std::string Authorize(std::int32_t contract, const TStringStringMap& data,
                        const std::string& address = "127.0.0.1") {
    // probe_ is created on the first call and then reused, so every Authorize runs in one RPC
    // session. Only the peer address the server sees changes, which the throttle test needs.
    if (!probe_) probe_ = NewClient();
    probe_->SetAddress(address);
    // Each call begins again with command 400 and gets a new number, so an earlier authorisation
    // does not carry over into the next case.
    const std::int32_t number = Begin(*probe_, contract);
    try {
      // Result 417 is the role text, a list of role numbers each followed by ';' (roles {3} give
      // "3;"). A refusal instead returns the exception's error name.
      return probe_->Call(402, {{110, IntToStr(number)}, {411, data.SaveToString()}}).Lookup(417);
    } catch (const mediation::EServersideException& e) {
      return e.error_name();
    }
  }

  std::unique_ptr<Client> probe_;

  // "kennung" is left out when the user is empty. The password-only contract depends on this, and
  // the named-user contract refuses it.
  static TStringStringMap Credentials(std::string user, std::string digest) {
    TStringStringMap data;
    data.Put("password", std::move(digest));
    if (!user.empty()) data.Put("kennung", std::move(user));
    return data;
  }

  // Puts the domain under "domainname" and each group under its index as text: "0", "1", and so
  // on.
  static TStringStringMap Groups(std::string domain, std::vector<std::string> groups) {
    TStringStringMap data;
    data.Put("domainname", std::move(domain));
    for (std::size_t i = 0; i < groups.size(); ++i) {
      data.Put(IntToStr(static_cast<std::int64_t>(i)), groups[i]);
    }
    return data;
  }
};

TEST_F(ConsultantSignIn, NamedUserWithTheDigestInEitherAlphabet) {
  // Anna has roles 3 and 5 but role 5 is denied, so a successful sign-in gives "3;" only.
  AddUser("Anna", "pa\xC3\x9F", RolesOf({3, 5}), RolesOf({5}));  // "paß"
  using foundation::MimeBase64Alphabet;
  struct Case {
    std::string user;
    std::string digest;
    std::string expected;
  };
  // The user ID is matched without case and with surrounding spaces trimmed, and the digest is
  // accepted in either base64 alphabet. A wrong password, an unknown user, an undecodable digest
  // and an empty user ID all give the same error name.
  const std::vector<Case> cases = {
      {"anna", test::SignInDigest("pa\xC3\x9F"), "3;"},
      {"  ANNA ", test::SignInDigest("pa\xC3\x9F", MimeBase64Alphabet::kMime), "3;"},
      {"anna", test::SignInDigest("pass"), "EFalscheBeraterKennungException"},
      {"niemand", test::SignInDigest("pa\xC3\x9F"), "EFalscheBeraterKennungException"},
      {"anna", "kein Digest", "EFalscheBeraterKennungException"},
      {"", test::SignInDigest("pa\xC3\x9F"), "EFalscheBeraterKennungException"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Authorize(kContract, Credentials(c.user, c.digest)), c.expected) << c.user;
  }
}

TEST_F(ConsultantSignIn, UnknownUserAndWrongPasswordGiveTheSameAnswer) {
  auto client = NewClient();
  const std::int32_t number = Begin(*client);
  // Both attempts use the one number begun above, and the full message text is compared, not only
  // the error name, so the two refusals cannot be told apart by their text.
  const auto message = [&](const std::string& user) {
    client->Refusal(402, {{110, IntToStr(number)},
                          {411, Credentials(user, test::SignInDigest("falsch")).SaveToString()}});
    return client->last_message;
  };
  EXPECT_EQ(message("chef"), message("niemand"));
  EXPECT_EQ(message("chef"), "Benutzerkennung oder Passwort ist falsch.");
}

TEST_F(ConsultantSignIn, PasswordOnlyContract) {
  // Users of kind kPassword have no user ID that matters: the digest alone picks the user, so
  // "zwei" finds leitung and gives "0;3;".
  AddContract(8, kAuthPassword);
  AddUser("empfang", "eins", RolesOf({3}), 0, 8, UserKind::kPassword);
  AddUser("leitung", "zwei", RolesOf({0, 3}), 0, 8, UserKind::kPassword);
  EXPECT_EQ(Authorize(8, Credentials("", test::SignInDigest("zwei"))), "0;3;");
  EXPECT_EQ(Authorize(8, Credentials("", test::SignInDigest("drei"))),
            "EFalschesBeraterPasswortException");
}

TEST_F(ConsultantSignIn, OpenContractsAndUnsupportedTypes) {
  // Contract 10 is open with role 3, so it admits even empty data. Contracts 11 to 14 (no open
  // roles, type 6, directory groups without trust, directory user without trust) refuse a group
  // claim with EAnmeldeartException.
  AddContract(10, kAuthNone, false, RolesOf({3}));
  AddContract(11, kAuthNone);  // says nothing about who may come in
  AddContract(12, 6);
  AddContract(13, kAuthDirectoryGroups);  // groups, but claims are not trusted
  AddContract(14, kAuthDirectoryUser);
  EXPECT_EQ(Authorize(10, {}), "3;");
  for (const std::int32_t contract : {11, 12, 13, 14}) {
    EXPECT_EQ(Authorize(contract, Groups("FIRMA", {"x"})), "EAnmeldeartException") << contract;
  }
  // probe_ exists because the Authorize calls above created it. Contract 999 was never added.
  EXPECT_EQ(probe_->Refusal(400, {{102, "999"}}), "EUnbekannterVertragException");
}

// A contract without option values or authorisation methods stores "" for both; the answers
// must still carry the empty map's text, which a strict reader needs.
TEST_F(ConsultantSignIn, EmptyMapsOfAContractAreSentAsZero) {
  // The contract is added without option values or authorisation methods, so both are stored as
  // "".
  AddContract(10, kAuthNone, false, RolesOf({3}));
  probe_ = NewClient();
  const auto begun = probe_->Call(
      400, {{102, "10"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}});
  EXPECT_EQ(begun.Lookup(448), "0");
  const std::string number = begun.Lookup(110);
  // An empty map is enough sign-in data on a contract that is open with role 3.
  probe_->Call(402, {{110, number}, {411, TStringStringMap().SaveToString()}});
  // Command 403 has to follow a successful 402; the start-over test shows that without one it is
  // refused with ENichtAngemeldetException.
  EXPECT_EQ(probe_->Call(403, {{110, number}}).Lookup(416), "0");
}

TEST_F(ConsultantSignIn, DirectoryGroupsOfATrustingContract) {
  // This contract trusts claims and names FIRMA as its directory domain, so groups claimed from
  // other domains fall to the external-users group.
  AddContract(20, kAuthDirectoryGroups, true, 0, "FIRMA");
  const std::string vertrieb = std::string("Vertrieb=") + kGroupGuid + ";CN=Vertrieb,DC=firma";
  // Roles 3 and 2 with 2 denied: the group adds role 3 only.
  AddGroup(20, vertrieb, RolesOf({3, 2}), RolesOf({2}));
  // The last argument is not_in_all = true, so a member of this group gets no roles from "all
  // users".
  AddGroup(20, "Technik={99999999-0000-1111-2222-333344445555};CN=Technik", RolesOf({0}), 0, true);
  // Every matched user of FIRMA also gets role 5 from kAllUsersGroup, and users of another domain
  // get role 6 from kExternalUsersGroup.
  AddGroup(20, std::string(kAllUsersGroup), RolesOf({5}));
  AddGroup(20, std::string(kExternalUsersGroup), RolesOf({6}));
  struct Case {
    TStringStringMap claim;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // matched by GUID although the name and path changed; "all users" adds role 5
      {Groups("FIRMA={GUID}", {std::string("Verkauf=") + kGroupGuid + ";CN=Verkauf"}), "3;5;"},
      // a group excluded from "all users" keeps role 5 away
      {Groups("firma", {"Technik={99999999-0000-1111-2222-333344445555};CN=Technik"}), "0;"},
      // no group matched: only "all users"
      {Groups("FIRMA", {"Fremd={11111111-0000-1111-2222-333344445555};CN=Fremd"}), "5;"},
      // another domain is external, whatever groups it names
      {Groups("ANDERE={GUID}", {vertrieb}), "6;"},
  };
  // In these cases the claimed domain matches as "firma" in lower case and as "FIRMA={GUID}".
  // "ANDERE={GUID}" does not match.
  for (const auto& c : cases) EXPECT_EQ(Authorize(20, c.claim), c.expected);

  // Contract 21 names no domain, so any claimed domain is accepted. With no "all users" group, an
  // unmatched group leaves no roles and the sign-in is refused.
  AddContract(21, kAuthDirectoryGroups, true);
  AddGroup(21, vertrieb, RolesOf({3}));
  EXPECT_EQ(Authorize(21, Groups("IRGENDWO", {vertrieb})), "3;");
  EXPECT_EQ(Authorize(21, Groups("IRGENDWO", {"Fremd"})), "EKeinBenutzerException");
}

TEST_F(ConsultantSignIn, DirectoryUserOfATrustingContract) {
  AddContract(30, kAuthDirectoryUser, true, 0, "FIRMA");
  EXPECT_EQ(
      context_.users.Add({30, UserKind::kDirectoryUser, "mmuster", "", "", RolesOf({3}), 0, false}),
      UserChange::kDone);
  // The claim gives "MMuster" for the stored "mmuster" and is still accepted, so the user name is
  // matched without case.
  TStringStringMap claim;
  claim.Put("username", "MMuster");
  claim.Put("computername", "PC1");
  claim.Put("domainname", "FIRMA");
  EXPECT_EQ(Authorize(30, claim), "3;");
  // Put replaces the value under an existing key, so each step changes one field of the same
  // claim.
  claim.Put("domainname", "ANDERE");
  EXPECT_EQ(Authorize(30, claim), "EKeinBenutzerException");
  claim.Put("domainname", "FIRMA");
  claim.Put("username", "fremd");
  EXPECT_EQ(Authorize(30, claim), "EKeinBenutzerException");
}

TEST_F(ConsultantSignIn, RepeatedWrongPasswordsMakeTheAccountWaitEvenForTheRightOne) {
  const auto wrong = Credentials("chef", test::SignInDigest("falsch"));
  const auto right = Credentials("chef", test::SignInDigest("geheim"));
  // Four wrong attempts from four different addresses all count against the account "chef", so the
  // wait below depends on the account and not on the address.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Authorize(kContract, wrong, "10.0.0." + IntToStr(i)),
              "EFalscheBeraterKennungException");
  }
  // The right password from yet another address is still refused while the wait lasts. One second
  // of the fake clock later the same request passes and gives chef's roles.
  EXPECT_EQ(Authorize(kContract, right, "10.0.0.9"), "ESpaeterVersuchenException");
  clock_.Advance(std::chrono::seconds(1));
  EXPECT_EQ(Authorize(kContract, right, "10.0.0.9"), "0;1;2;3;10;");
}

TEST_F(ConsultantSignIn, AStartOverForgetsTheEarlierAuthorisation) {
  auto client = NewClient();
  // SignIn runs Begin and Authorize, so 403 under the first number is answered.
  const std::int32_t first = SignIn(*client);
  EXPECT_EQ(client->Refusal(403, {{110, IntToStr(first)}}), "");
  // A second Begin on the same client gives a new, unauthorised number. After it, the first number
  // is refused as a foreign session, not accepted again.
  const std::int32_t second = Begin(*client);
  EXPECT_NE(first, second);
  EXPECT_EQ(client->Refusal(403, {{110, IntToStr(second)}}), "ENichtAngemeldetException");
  EXPECT_EQ(client->Refusal(402, {{110, IntToStr(first)}, {411, "0"}}), "EFremdeSitzungException");
}

}  // namespace
}  // namespace kx::mediation_server
