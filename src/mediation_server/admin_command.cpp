/*
 * Runs the command-line set-up commands. RunAdminCommand looks the command's name up in a fixed
 * table of allowed options, Options checks the remaining arguments against that layout, and one
 * function per command checks the values, opens the database file and writes through the contract,
 * user, planned-session or settings store. Usage mistakes are thrown as UsageError and end with
 * status 2, other exceptions with 1, and a record that is already present returns 3 without
 * throwing. Passwords come only from a file or from the first line of standard input, and a user's
 * password is stored as the hasher's result for the digest the consultant program sends.
 */
#include "mediation_server/admin_command.h"

#include <fstream>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/string_string_map.h"
#include "mediation/objects/start_option.h"
#include "mediation/rpc/password_digest.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/contract_store.h"
#include "mediation_server/mediation_database.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/planned_session_store.h"
#include "mediation_server/session_numbers.h"
#include "mediation_server/session_store.h"
#include "mediation_server/user_store.h"

namespace kx::mediation_server {
namespace {

// Exit statuses of RunAdminCommand; the header's help text names the same four values.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kExists = 3;

// A mistake on the command line; its message says which.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options checks required names only among the given values, so every required name must also be
// listed in values to be satisfiable.
struct CommandLayout {
  std::set<std::string_view> values;  // options that take a value
  std::set<std::string_view> flags;   // options that stand alone
  std::set<std::string_view> required;
};

// Built once on first use and kept for the program's life; the string_view keys point at string
// literals, so they stay valid.
const std::map<std::string_view, CommandLayout>& Commands() {
  static const std::map<std::string_view, CommandLayout> commands = {
      {"add-contract",
       {{"--db", "--number", "--auth-type", "--name", "--open-roles", "--directory-domain",
         "--consultant-config", "--participant-config", "--message", "--option-values",
         "--auth-methods"},
        {"--trust-claims", "--participant-authorization"},
        {"--db", "--number", "--auth-type"}}},
      {"add-user",
       {{"--db", "--contract", "--user", "--password-file", "--roles", "--denied-roles"},
        {"--password-stdin"},
        {"--db", "--contract", "--user"}}},
      {"add-group",
       {{"--db", "--contract", "--group", "--domain", "--roles", "--denied-roles"},
        {"--not-in-all"},
        {"--db", "--contract", "--group"}}},
      {"add-start-option",
       {{"--db", "--contract", "--kind", "--caption", "--target", "--value", "--second-text"},
        {"--focus", "--no-first-flag"},
        {"--db", "--contract", "--kind", "--caption"}}},
      {"set-setting", {{"--db", "--name", "--value"}, {}, {"--db", "--name", "--value"}}},
      {"add-planned-session",
       {{"--db", "--contract", "--user", "--password-file", "--subject"},
        {"--password-stdin"},
        {"--db", "--contract"}}},
  };
  return commands;
}

class Options {
 public:
  // Walks the arguments left to right: a known flag is recorded, a value option takes the next
  // argument as its value, anything else throws. For example "--db a.db --contract 5 --user x"
  // gives three values. A value option given as the last argument also ends as "unexpected
  // argument", and a flag given twice is accepted once while a value option given twice throws.
  Options(const CommandLayout& layout, std::span<const std::string> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& name = args[i];
      if (layout.flags.count(name)) {
        flags_.insert(name);
      } else if (layout.values.count(name) && i + 1 < args.size()) {
        if (!values_.emplace(name, args[++i]).second) throw UsageError(name + " given twice");
      } else {
        throw UsageError("unexpected argument " + name);
      }
    }
    // Required options are checked only after every argument is read, so their order on the line
    // does not matter.
    for (const std::string_view name : layout.required) {
      if (!values_.count(std::string(name))) throw UsageError(std::string(name) + " is missing");
    }
  }

  // An absent option reads as empty text, so an optional value such as --name is stored empty when
  // not given.
  std::string Text(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
  }
  // True for a given value option and a given flag alike.
  bool Has(const std::string& name) const { return values_.count(name) || flags_.count(name); }
  // Non-numeric text, zero and negative numbers throw, and an absent option is read as empty text
  // and checked the same way.
  std::int32_t Number(const std::string& name) const {
    const auto value = foundation::TryStrToInt(Text(name));
    if (!value || *value <= 0) throw UsageError(name + " needs a positive number");
    return *value;
  }
  // Turns a list into a bit set: "1,3;4" sets bits 1, 3 and 4, which is 2 + 8 + 16 = 26. An absent
  // or empty text gives 0, and each number must lie below mediation::kRoleCount. A trailing
  // separator, as in "1,", ends the loop because start then equals the size.
  mediation::RoleSet Roles(const std::string& name) const {
    mediation::RoleSet roles = 0;
    const std::string text = Text(name);
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find_first_of(",;", start);
      const std::string piece = text.substr(start, end - start);
      const auto role = foundation::TryStrToInt(piece);
      if (!role || *role < 0 || *role >= mediation::kRoleCount) {
        throw UsageError(name + ": \"" + piece + "\" is not a role number 0 to 10");
      }
      roles |= static_cast<mediation::RoleSet>(1u << *role);
      // Without this break, end + 1 would wrap from npos to 0 and the loop would start over at the
      // beginning.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return roles;
  }
  // Parses the text only to check it; the text as given, not a rebuilt map, is what the caller
  // stores. An absent option is checked as empty text.
  std::string MapText(const std::string& name) const {
    const std::string text = Text(name);
    try {
      foundation::TStringStringMap::CreateFromString(text);
    } catch (const foundation::EParseException&) {
      throw UsageError(name + " is not a map text");
    }
    return text;
  }

 private:
  std::map<std::string, std::string> values_;
  std::set<std::string> flags_;
};

// Drops one trailing carriage return, so a password file with Windows line ends gives the same
// password; empty input gives an empty text.
std::string FirstLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Refuses both sources at once and, when required, neither.
void RequireOnePasswordSource(const Options& o, bool required) {
  const bool file = o.Has("--password-file");
  const bool stdin_line = o.Has("--password-stdin");
  if (file && stdin_line) throw UsageError("give either --password-file or --password-stdin");
  if (required && !file && !stdin_line) {
    throw UsageError("give --password-file or --password-stdin");
  }
}

// The password of --password-file or --password-stdin; nothing (with a message on err) when the
// file cannot be read.
std::optional<std::string> ReadPassword(const Options& o, std::istream& in, std::ostream& err) {
  // --password-stdin wins here, which is sound because RequireOnePasswordSource has already
  // refused both sources together.
  if (o.Has("--password-stdin")) return FirstLine(in);
  std::ifstream file(o.Text("--password-file"));
  if (!file) {
    err << "cannot read " << o.Text("--password-file") << '\n';
    return std::nullopt;
  }
  return FirstLine(file);
}

// Every option is read and checked before the database is opened, so a usage error leaves the file
// untouched.
int AddContract(const Options& o, std::ostream& out, std::ostream& err) {
  ContractRecord c;
  c.number = o.Number("--number");
  const auto type = foundation::TryStrToInt(o.Text("--auth-type"));
  // The accepted range runs from kAuthNone to kAuthDirectoryUser inclusive, which the message
  // gives as 0 to 4.
  if (!type || *type < kAuthNone || *type > kAuthDirectoryUser) {
    throw UsageError("--auth-type must be 0, 1, 2, 3 or 4");
  }
  c.auth_type = *type;
  c.name = o.Text("--name");
  c.open_roles = o.Roles("--open-roles");
  c.trust_claims = o.Has("--trust-claims");
  c.directory_domain = o.Text("--directory-domain");
  c.participant_authorization = o.Has("--participant-authorization");
  c.consultant_config = o.Text("--consultant-config");
  c.participant_config = o.Text("--participant-config");
  c.message = o.Text("--message");
  c.option_values = o.MapText("--option-values");
  c.auth_methods = o.MapText("--auth-methods");
  if (c.auth_type == kAuthNone && c.open_roles == 0) {
    throw UsageError("--auth-type 0 lets consultants in without credentials: give --open-roles");
  }
  // Both directory types depend on what the client says about its directory, so the flag must be
  // given explicitly.
  if ((c.auth_type == kAuthDirectoryGroups || c.auth_type == kAuthDirectoryUser) &&
      !c.trust_claims) {
    throw UsageError("--auth-type " + foundation::IntToStr(c.auth_type) +
                     " takes the client's word for its directory: give --trust-claims");
  }

  MediationDatabase database(o.Text("--db"));
  if (!ContractStore(database).Add(c)) {
    err << "contract " << c.number << " exists already\n";
    return kExists;
  }
  // A directory-groups contract gets its two pseudo-groups at once with no roles; AddGroup later
  // updates them rather than adding them.
  if (c.auth_type == kAuthDirectoryGroups) {
    UserStore users(database);
    for (const std::string_view group : {kAllUsersGroup, kExternalUsersGroup}) {
      users.Add({c.number, UserKind::kDirectoryGroup, std::string(group), "", "", 0, 0, false});
    }
  }
  out << "contract " << c.number << " added\n";
  return kDone;
}

// Reports an unknown contract on err itself, so callers only need to return kFailed.
std::optional<ContractRecord> KnownContract(MediationDatabase& database, std::int32_t number,
                                            std::ostream& err) {
  auto contract = ContractStore(database).Find(number);
  if (!contract) err << "contract " << number << " is unknown\n";
  return contract;
}

// The database is opened and the contract looked up before the role options are parsed; a bad
// --roles then throws before anything is written.
int AddUser(const Options& o, std::istream& in, std::ostream& out, std::ostream& err,
            const PasswordHasher& hasher) {
  RequireOnePasswordSource(o, false);
  MediationDatabase database(o.Text("--db"));
  const auto contract = KnownContract(database, o.Number("--contract"), err);
  if (!contract) return kFailed;

  UserRecord user;
  user.contract = contract->number;
  user.name = o.Text("--user");
  user.roles = o.Roles("--roles");
  user.denied_roles = o.Roles("--denied-roles");
  const bool has_password = o.Has("--password-file") || o.Has("--password-stdin");
  // The contract's auth type decides the user: password types need a password, a directory-user
  // contract forbids one, and the remaining types have no single users.
  switch (contract->auth_type) {
    case kAuthPassword:
    case kAuthUserIdAndPassword: {
      if (!has_password) throw UsageError("this contract's users need a password");
      const auto password = ReadPassword(o, in, err);
      if (!password) return kFailed;
      // The cast takes the auth type's number as the user kind.
      user.kind = static_cast<UserKind>(contract->auth_type);
      // The digest the consultant program will send for this password.
      user.password = hasher.Hash(*DecodePasswordDigest(mediation::PasswordDigest(*password)));
      break;
    }
    case kAuthDirectoryUser:
      if (has_password) throw UsageError("directory users have no password here");
      user.kind = UserKind::kDirectoryUser;
      break;
    default:
      err << "contract " << contract->number << " has no users of this kind"
          << (contract->auth_type == kAuthDirectoryGroups ? " (use add-group)" : "") << '\n';
      return kFailed;
  }
  if (UserStore(database).Add(user) == UserChange::kExists) {
    err << "user " << user.name << " exists already\n";
    return kExists;
  }
  out << "user " << user.name << " added to contract " << contract->number << '\n';
  return kDone;
}

// Groups can only be added to a contract that signs in by directory groups.
int AddGroup(const Options& o, std::ostream& out, std::ostream& err) {
  MediationDatabase database(o.Text("--db"));
  const auto contract = KnownContract(database, o.Number("--contract"), err);
  if (!contract) return kFailed;
  if (contract->auth_type != kAuthDirectoryGroups) {
    err << "contract " << contract->number << " does not sign in by directory groups\n";
    return kFailed;
  }
  // The braces follow UserRecord's field order: contract, kind, name, domain, an empty fifth
  // field, roles, denied roles and the not-in-all flag.
  UserRecord group{
      contract->number,   UserKind::kDirectoryGroup, o.Text("--group"),    o.Text("--domain"), "",
      o.Roles("--roles"), o.Roles("--denied-roles"), o.Has("--not-in-all")};
  UserStore users(database);
  // The pseudo-groups exist from the start; giving one here sets its roles.
  const bool pseudo = group.name == kAllUsersGroup || group.name == kExternalUsersGroup;
  // Example: naming one of the two pseudo-groups updates its roles and prints "updated"; any other
  // name is added, and is refused with status 3 when already present.
  const UserChange change = pseudo ? users.Update(group) : users.Add(group);
  if (change == UserChange::kExists) {
    err << "group " << group.name << " exists already\n";
    return kExists;
  }
  // Any result other than kExists and kDone ends with status 1.
  if (change != UserChange::kDone) {
    err << "group " << group.name << " cannot be changed that way\n";
    return kFailed;
  }
  out << "group " << group.name << (pseudo ? " updated" : " added") << '\n';
  return kDone;
}

// The option is built wholly from the command line; first_flag is on unless --no-first-flag is
// given. A false return from the store is reported as an unknown contract.
int AddStartOption(const Options& o, std::ostream& out, std::ostream& err) {
  mediation::TStartOption option;
  option.kind = o.Text("--kind");
  option.second_text = o.Text("--second-text");
  option.caption = o.Text("--caption");
  option.target = o.Text("--target");
  option.first_flag = !o.Has("--no-first-flag");
  option.focus = o.Has("--focus");
  option.value = o.Text("--value");
  MediationDatabase database(o.Text("--db"));
  const std::int32_t contract = o.Number("--contract");
  if (!ContractStore(database).AddStartOption(contract, option)) {
    err << "contract " << contract << " is unknown\n";
    return kFailed;
  }
  out << "start option " << option.caption << " added to contract " << contract << '\n';
  return kDone;
}

// A planned session that is open now and for a day, so that a consultant can prepare it by its
// number and a participant can join it with its password. With --user it belongs to that
// consultant, who must exist when the contract signs in by user ID; without it every consultant
// of the contract sees it.
int AddPlannedSession(const Options& o, std::istream& in, std::ostream& out, std::ostream& err,
                      const AdminTools& tools) {
  // Unlike add-user, a password source is required here.
  RequireOnePasswordSource(o, true);
  MediationDatabase database(o.Text("--db"));
  const auto contract = KnownContract(database, o.Number("--contract"), err);
  if (!contract) return kFailed;
  const std::string user = o.Text("--user");
  // Only the user-ID and directory-user types check that --user exists in the contract; for other
  // types the name is stored unchecked.
  if (!user.empty() && (contract->auth_type == kAuthUserIdAndPassword ||
                        contract->auth_type == kAuthDirectoryUser)) {
    const auto kind = static_cast<UserKind>(contract->auth_type);
    if (!UserStore(database).Find(contract->number, kind, user)) {
      err << "user " << user << " is unknown in contract " << contract->number << '\n';
      return kFailed;
    }
  }
  const auto password = ReadPassword(o, in, err);
  if (!password) return kFailed;
  // Length is counted in bytes against kMaxShortText, the short-text limit from call_parameters.h.
  if (password->empty() || password->size() > kMaxShortText) {
    throw UsageError("the session password must have 1 to " +
                     foundation::IntToStr(static_cast<std::int32_t>(kMaxShortText)) +
                     " characters");
  }

  mediation::TGeplanteSitzung2 planned;
  planned.contract_number = contract->number;
  planned.consultant_id = user;
  planned.session_password = *password;
  if (o.Has("--subject")) planned.subject = o.Text("--subject");
  // The clock value counts days, so adding 1.0 ends the session one day later, and 24 * 60 = 1440
  // minutes gives the same length.
  planned.start = tools.clock.Now();
  planned.end = planned.start + 1.0;
  planned.duration_minutes = 24 * 60;
  SessionStore sessions(database);
  PlannedSessionStore store(database);
  // Chooses the session number and stores it in planned.session_number, which the next line
  // prints.
  InsertWithFreeNumber(tools.random, sessions, store, planned);
  out << "planned session " << planned.session_number << " added to contract " << contract->number
      << '\n';
  return kDone;
}

// Any name and value are written as given; only their presence was checked.
int SetSetting(const Options& o, std::ostream& out) {
  MediationDatabase database(o.Text("--db"));
  database.SetSetting(o.Text("--name"), o.Text("--value"));
  out << "setting " << o.Text("--name") << " set\n";
  return kDone;
}

}  // namespace

bool IsAdminCommand(std::string_view name) { return Commands().count(name) != 0; }

int RunAdminCommand(std::span<const std::string> args, std::istream& in, std::ostream& out,
                    std::ostream& err, const AdminTools& tools) {
  const PasswordHasher& hasher = tools.hasher;
  // The name is checked before any options are parsed, so an unknown command returns status 2 at
  // once.
  if (args.empty() || !IsAdminCommand(args[0])) {
    err << "unknown command\n";
    return kUsage;
  }
  const std::string& command = args[0];
  try {
    // at() cannot throw here because IsAdminCommand has just found the name.
    const Options options(Commands().at(command), args.subspan(1));
    if (command == "add-contract") return AddContract(options, out, err);
    if (command == "add-user") return AddUser(options, in, out, err, hasher);
    if (command == "add-group") return AddGroup(options, out, err);
    if (command == "add-start-option") return AddStartOption(options, out, err);
    if (command == "add-planned-session") return AddPlannedSession(options, in, out, err, tools);
    // set-setting is the only name left in the table.
    return SetSetting(options, out);
  } catch (const UsageError& e) {
    err << command << ": " << e.what() << '\n';
    return kUsage;
  } catch (const std::exception& e) {
    err << command << ": " << e.what() << '\n';
    return kFailed;
  }
}

}  // namespace kx::mediation_server
