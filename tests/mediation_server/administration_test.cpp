// Users, profiles and planned sessions as consultants with the right roles keep them.
#include <gtest/gtest.h>

#include "foundation/s_string_list.h"
#include "mediation/objects/counted_list.h"
#include "mediation/objects/geplante_sitzung2.h"
#include "mediation/objects/profil.h"
#include "service_fixture.h"

namespace kx::mediation_server {
namespace {

using foundation::IntToStr;
using foundation::TStringStringMap;
using test::RolesOf;

// Builds the user text that the user calls take: a string map with kennung, password, roles and
// negRoles.
std::string UserData(std::string name, std::string digest, std::string roles,
                     std::string denied = "") {
  TStringStringMap map;
  map.Put("kennung", std::move(name));
  map.Put("password", std::move(digest));
  map.Put("roles", std::move(roles));
  map.Put("negRoles", std::move(denied));
  return map.SaveToString();
}

// Signs in the contract's administrator "chef" through admin_. number_ holds the number SignIn
// returned, and every call sends it under 110.
class Administration : public test::ServiceTest {
 protected:
  Administration() : admin_(NewClient()) { number_ = IntToStr(SignIn(*admin_)); }

  // Maps "insert" to 442, "update" to 443 and any other word to 444. Returns the refusal name,
  // which is empty when the call succeeded.
  std::string Users(const std::string& command, const std::string& data) {
    return admin_->Refusal(command == "insert"   ? 442
                           : command == "update" ? 443
                                                 : 444,
                           {{110, number_}, {446, data}});
  }

  // Call 445 answers under 447 with a string list in which each entry is one user's saved string
  // map. Each entry is parsed back here.
  std::vector<TStringStringMap> ListUsers() {
    const auto list = foundation::TSStringList::CreateFromString(
        admin_->Call(445, {{110, number_}, {776, ""}}).Lookup(447));
    std::vector<TStringStringMap> users;
    for (const auto& text : list.Strings()) {
      users.push_back(TStringStringMap::CreateFromString(text));
    }
    return users;
  }

  // Tries a sign-in on a separate client and returns the server's error name, or "" on success.
  // Each attempt comes from a new address "10.3.3.N", so no two attempts share an address.
  std::string SignsIn(const std::string& user, const std::string& password) {
    if (!probe_) probe_ = NewClient();
    probe_->SetAddress("10.3.3." + IntToStr(++sign_ins_));
    try {
      SignIn(*probe_, user, password);
      return "";
    } catch (const mediation::EServersideException& e) {
      return e.error_name();
    }
  }

  std::unique_ptr<Client> admin_;
  std::unique_ptr<Client> probe_;
  std::string number_;
  int sign_ins_ = 0;
};

TEST_F(Administration, UsersAreKeptWithSlowHashesAndListedWithoutThem) {
  using foundation::MimeBase64Alphabet;
  // The user manager writes the digest with "+" and "/".
  EXPECT_EQ(
      Users("insert", UserData("Berta", test::SignInDigest("b1", MimeBase64Alphabet::kMime), "3;")),
      "");
  // "berta" differs from "Berta" only in case, and it is refused as an existing user.
  EXPECT_EQ(Users("insert", UserData("berta", test::SignInDigest("x"), "3;")),
            "EBenutzerExistiertException");
  // An insert with an empty digest is refused with EUngueltigeDatenException.
  EXPECT_EQ(Users("insert", UserData("ohne", "", "3;")), "EUngueltigeDatenException");
  // Signing in as lower-case "berta" with b1 succeeds, so the MIME-alphabet digest was stored as
  // the password.
  EXPECT_EQ(SignsIn("berta", "b1"), "");

  // Changing roles with an empty password keeps the password.
  EXPECT_EQ(Users("update", UserData("BERTA", "", "2;3;", "2;")), "");
  EXPECT_EQ(SignsIn("berta", "b1"), "");
  // A non-empty digest replaces the password: afterwards b1 fails with
  // EFalscheBeraterKennungException and b2 succeeds.
  EXPECT_EQ(Users("update", UserData("berta", test::SignInDigest("b2"), "3;")), "");
  EXPECT_EQ(SignsIn("berta", "b1"), "EFalscheBeraterKennungException");
  EXPECT_EQ(SignsIn("berta", "b2"), "");

  // The listing keeps the spelling "Berta" from the insert, although the updates wrote "BERTA" and
  // "berta". It shows the roles from the last update and leaves the password empty.
  const auto users = ListUsers();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].Lookup("kennung"), "Berta");
  EXPECT_EQ(users[0].Lookup("password"), "");
  EXPECT_EQ(users[0].Lookup("roles"), "3;");
  EXPECT_EQ(users[1].Lookup("kennung"), "chef");
  EXPECT_EQ(users[1].Lookup("roles"), "0;1;2;3;10;");

  // Deleting the same user a second time is refused with EUnbekannterBenutzerException, and the
  // deleted user can no longer sign in.
  EXPECT_EQ(Users("delete", UserData("berta", "", "")), "");
  EXPECT_EQ(Users("delete", UserData("berta", "", "")), "EUnbekannterBenutzerException");
  EXPECT_EQ(SignsIn("berta", "b2"), "EFalscheBeraterKennungException");
}

TEST_F(Administration, TheLastAdministratorStaysAndNobodyDeletesHimself) {
  // At first chef is the only user with role 0. He cannot delete himself, and an update that
  // leaves him without role 0 is refused, whether role 0 is dropped or listed in negRoles.
  EXPECT_EQ(Users("delete", UserData("CHEF", "", "")), "EEigenerBenutzerException");
  EXPECT_EQ(Users("update", UserData("chef", "", "0;3;", "0;")), "ELetzterAdministratorException");
  EXPECT_EQ(Users("update", UserData("chef", "", "3;")), "ELetzterAdministratorException");
  EXPECT_EQ(Users("insert", UserData("zweite", test::SignInDigest("z"), "0;")), "");
  // The same update succeeds once "zweite" also has role 0.
  EXPECT_EQ(Users("update", UserData("chef", "", "3;")), "");
  // Now "zweite" is the only administrator.
  auto second = NewClient();
  const std::string own = IntToStr(SignIn(*second, "zweite", "z"));
  // The delete is refused with EEigenerBenutzerException even though "zweite" is also the last
  // administrator, so the check on one's own user wins. An update that drops every role hits the
  // last-administrator check.
  EXPECT_EQ(second->Refusal(444, {{110, own}, {446, UserData("zweite", "", "")}}),
            "EEigenerBenutzerException");
  EXPECT_EQ(second->Refusal(443, {{110, own}, {446, UserData("zweite", "", "")}}),
            "ELetzterAdministratorException");
}

TEST_F(Administration, DirectoryGroupsAndTheirProtectedPseudoGroups) {
  // Contract 20 is stored directly in context_ with auth type kAuthDirectoryGroups and
  // trust_claims. It gets both pseudo-groups without roles and an "Admins={1}" group with roles 0
  // and 3.
  ContractRecord contract;
  contract.number = 20;
  contract.auth_type = kAuthDirectoryGroups;
  contract.trust_claims = true;
  ASSERT_TRUE(context_.contracts.Add(contract));
  for (const std::string_view name : {kAllUsersGroup, kExternalUsersGroup}) {
    context_.users.Add({20, UserKind::kDirectoryGroup, std::string(name), "", "", 0, 0, false});
  }
  context_.users.Add(
      {20, UserKind::kDirectoryGroup, "Admins={1}", "", "", RolesOf({0, 3}), 0, false});
  auto admin = NewClient();
  // Begin opens a session without a user. Call 402 then carries a claim for domain FIRMA naming
  // "Admins={1}", and the later user calls succeed on that basis.
  const std::int32_t number = Begin(*admin, 20);
  TStringStringMap claim;
  claim.Put("domainname", "FIRMA");
  claim.Put("0", "Admins={1}");
  admin->Call(402, {{110, IntToStr(number)}, {411, claim.SaveToString()}});

  // Directory group entries use ADGroup, domainname and gehoertNichtZuAlle in place of kennung and
  // password.
  TStringStringMap group;
  group.Put("ADGroup", "Vertrieb={2};CN=Vertrieb");
  group.Put("domainname", "FIRMA={D}");
  group.Put("gehoertNichtZuAlle", "1");
  group.Put("roles", "3;");
  group.Put("negRoles", "");
  const std::string n = IntToStr(number);
  EXPECT_EQ(admin->Refusal(442, {{110, n}, {446, group.SaveToString()}}), "");
  TStringStringMap all;
  all.Put("ADGroup", std::string(kAllUsersGroup));
  // Deleting the kAllUsersGroup pseudo-group is refused with EGeschuetzteGruppeException.
  EXPECT_EQ(admin->Refusal(444, {{110, n}, {446, all.SaveToString()}}),
            "EGeschuetzteGruppeException");

  const auto list = foundation::TSStringList::CreateFromString(
      admin->Call(445, {{110, n}, {776, ""}}).Lookup(447));
  // The listing has four entries: the two pseudo-groups, "Admins={1}" and the new group, which
  // comes fourth.
  ASSERT_EQ(list.Count(), 4u);
  const auto vertrieb = TStringStringMap::CreateFromString(list[3]);
  // The exact text fixes the order of the listed fields and the quoting of values that contain
  // ';'.
  EXPECT_EQ(vertrieb.SaveToString(),
            "5;ADGroup:\"Vertrieb={2};CN=Vertrieb\";domainname:FIRMA={D};"
            "gehoertNichtZuAlle:1;roles:\"3;\";negRoles:");
}

TEST_F(Administration, ContractsWithoutUserManagementRefuseIt) {
  // Contract 9 has kAuthNone and open_roles 0 and 3. Call 402 with "0" opens the session, but
  // listing users is still refused with EKeineBenutzerverwaltungException.
  ContractRecord open;
  open.number = 9;
  open.auth_type = kAuthNone;
  open.open_roles = RolesOf({0, 3});
  ASSERT_TRUE(context_.contracts.Add(open));
  auto client = NewClient();
  const std::int32_t number = Begin(*client, 9);
  client->Call(402, {{110, IntToStr(number)}, {411, "0"}});
  EXPECT_EQ(client->Refusal(445, {{110, IntToStr(number)}, {776, ""}}),
            "EKeineBenutzerverwaltungException");
}

TEST_F(Administration, ProfilesBelongToTheContractAndAreFoundByNameOrNumber) {
  // The contract number in the text defaults to "99". Listed profiles carry kContract whatever
  // number the text held.
  const auto profile = [](std::string name, std::string contract = "99") {
    mediation::TProfil p;
    p.name = std::move(name);
    p.contract_number = foundation::StrToInt(contract);
    p.consultant_config = "fcst:2;";
    return p.SaveToString();
  };
  EXPECT_EQ(admin_->Refusal(425, {{110, number_}, {430, profile("Schulung")}}), "");
  // "SCHULUNG" clashes with "Schulung" regardless of case.
  EXPECT_EQ(admin_->Refusal(425, {{110, number_}, {430, profile("SCHULUNG")}}),
            "EProfilExistiertException");
  EXPECT_EQ(admin_->Refusal(425, {{110, number_}, {430, profile("Vortrag")}}), "");
  // Renamed: 429 names the profile by its old name.
  EXPECT_EQ(admin_->Refusal(426, {{110, number_}, {430, profile("Kurs")}, {429, "schulung"}}), "");
  // Renaming "Kurs" to the name of the existing "Vortrag" is refused.
  EXPECT_EQ(admin_->Refusal(426, {{110, number_}, {430, profile("Vortrag")}, {429, "Kurs"}}),
            "EProfilExistiertException");
  // Call 403 answers under 450 with a counted list of profiles. Each listed profile has a profile
  // number above zero.
  const auto listed = mediation::ReadCountedList<mediation::TProfil>(
      admin_->Call(403, {{110, number_}}).Lookup(450));
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Kurs");
  EXPECT_EQ(listed[0].contract_number, kContract);
  EXPECT_GT(listed[0].profile_number, 0);
  EXPECT_EQ(listed[0].consultant_config, "fcst:2;");
  // Call 427 also accepts the profile's number under 429. Once "Vortrag" is deleted by number,
  // deleting it by name finds no profile.
  EXPECT_EQ(admin_->Refusal(427, {{110, number_}, {429, IntToStr(listed[1].profile_number)}}), "");
  EXPECT_EQ(admin_->Refusal(427, {{110, number_}, {429, "Vortrag"}}),
            "EUnbekanntesProfilException");
}

TEST_F(Administration, RestrictedProfilesAreOfferedOnlyToTheirConsultants) {
  // The profile has all_consultants set to 0 and only "berta" in consultant_users.
  mediation::TProfil restricted;
  restricted.name = "Nur Berta";
  restricted.all_consultants = 0;
  restricted.consultant_users.Add("berta");
  ASSERT_TRUE(context_.profiles.Insert(kContract, restricted));
  AddUser("berta", "b", RolesOf({3}));
  AddUser("carl", "c", RolesOf({3}));
  auto client = NewClient();
  // Signs in again on the one client for each user and counts the profiles call 403 offers.
  const auto offered = [&](const std::string& user, const std::string& password) {
    const std::string n = IntToStr(SignIn(*client, user, password));
    return mediation::ReadCountedList<mediation::TProfil>(client->Call(403, {{110, n}}).Lookup(450))
        .size();
  };
  // "Berta" signs in with a capital letter but still gets her profile, so the consultant list
  // matches her regardless of case.
  EXPECT_EQ(offered("Berta", "b"), 1u);
  EXPECT_EQ(offered("carl", "c"), 0u);
  EXPECT_EQ(offered("chef", "geheim"), 1u);  // profile manager
}

TEST_F(Administration, PlannedSessionsBelongToTheirConsultantUnlessCoordinated) {
  AddUser("planer", "p", RolesOf({2, 3}));
  auto planner = NewClient();
  SignIn(*planner, "planer", "p");
  // The owner is the signed-in consultant, whatever the text says; the contract likewise.
  const auto inserted = planner->Call(
      23, {{123, "5;99;jemand;pw;Kurs;45000.5;45000.75;1;2;360;Schulung;Herr P"}, {114, "DE"}});
  // The new session's number comes back under 124, and display_name is the last field of the text.
  const std::string number = inserted.Lookup(124);
  const auto stored = context_.planned.Find(foundation::StrToInt(number));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->consultant_id, "planer");
  EXPECT_EQ(stored->contract_number, kContract);
  EXPECT_EQ(stored->display_name, "Herr P");

  // "andere" has role 2 but does not own the session. Changing it with call 24 or deleting it with
  // call 29 is refused with EUnbekannterTerminException, and her listing under 122 is empty.
  AddUser("andere", "a", RolesOf({2}));
  auto other = NewClient();
  const std::string other_number = IntToStr(SignIn(*other, "andere", "a"));
  // This text names "andere" and contract 7, yet after the coordinator applies it the owner is
  // still "planer".
  const std::string changed = number + ";7;andere;pw;Neu;45000.5;45000.75;0;0;360";
  EXPECT_EQ(other->Refusal(24, {{123, changed}, {114, "DE"}}), "EUnbekannterTerminException");
  EXPECT_EQ(other->Refusal(29, {{124, number}, {114, "DE"}}), "EUnbekannterTerminException");
  EXPECT_EQ(mediation::ReadCountedList<mediation::TGeplanteSitzung2>(
                other->Call(403, {{110, other_number}}).Lookup(122))
                .size(),
            0u);

  // The coordinator (chef has role 10) sees and changes it; it keeps its owner.
  EXPECT_EQ(admin_->Refusal(24, {{123, changed}, {114, "DE"}}), "");
  const auto seen = mediation::ReadCountedList<mediation::TGeplanteSitzung2>(
      admin_->Call(403, {{110, number_}}).Lookup(122));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].subject, "Neu");
  EXPECT_EQ(seen[0].consultant_id, "planer");
  // After the coordinator deletes the session, the store no longer holds its number.
  EXPECT_EQ(admin_->Refusal(29, {{124, number}, {114, "DE"}}), "");
  EXPECT_FALSE(context_.planned.Find(foundation::StrToInt(number)));
}

}  // namespace
}  // namespace kx::mediation_server
