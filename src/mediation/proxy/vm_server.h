#pragma once
// TVMServer: the mediation server's operations as typed calls. TVMServerProxy is the
// implementation that talks to a server; code that drives the operations (the sign-in sequence,
// the managers) takes a TVMServer& so that tests can answer in its place.
//
// Every operation throws the exceptions of rpc_exceptions.h for a failed call,
// EMissingResultException for an answer without a result it needs, foundation::EConvertError for
// a numeric result that is not a number and foundation::EParseException for a data object or map
// result that is malformed. Optional results, and the value they take when absent, are named at
// the answer's field.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/s_string_list.h"
#include "foundation/string_string_map.h"
#include "mediation/objects/geplante_sitzung.h"
#include "mediation/objects/geplante_sitzung2.h"
#include "mediation/objects/profil.h"
#include "mediation/objects/start_option.h"
#include "mediation/objects/teilnehmer_info.h"
#include "mediation/objects/verbindungs_daten2.h"

namespace kx::mediation {

struct AuthorizationTypeAnswer {
  std::int32_t session_number = 0;                     // 110
  std::int32_t ping_interval = 0;                      // 119, seconds
  std::int32_t authorization_type = 0;                 // 410
  std::int32_t participant_authorization = 0;          // 449; 0 when absent
  foundation::TStringStringMap authorization_methods;  // 448; empty when absent
};

struct AuthorizeAnswer {
  std::string roles;          // 417, the role set text (objects/role_set_text.h)
  std::string configuration;  // 106
  std::string message;        // 532
};

struct StartOptionsAnswer {
  std::vector<TStartOption> start_options;          // 650
  foundation::TStringStringMap option_values;       // 416
  std::vector<TGeplanteSitzung2> planned_sessions;  // 122
  std::string configuration;                        // 106
  std::vector<TProfil> profiles;                    // 450; empty when absent
  std::string message;                              // 532
};

struct PrepareSessionRequest {
  std::int32_t current_session_number = 0;    // 107
  std::int32_t requested_session_number = 0;  // 110
  std::string session_password;               // 111
  std::string profile;                        // 430
  foundation::TStringStringMap eist;          // 126
  foundation::TStringStringMap eisi;          // 128
  std::string komm;                           // 779
  std::string comm;                           // 780
  TVerbindungsDaten2 own_connection;          // 433
};

struct PrepareSessionAnswer {
  TVerbindungsDaten2 connection;  // 433
  std::int32_t side_number = 0;   // 116
  std::string configuration;      // 106
  std::string message;            // 532
};

// This computer's facts as SendLocalData reports them.
struct LocalData {
  std::string local_ip;         // 418
  std::string computer_name;    // 752
  std::string windows_version;  // 770
  std::string user_name;        // 105
  std::string domain;           // 772
  bool domain_flag = false;     // 773
};

// The other side's facts as ReceiveRemoteData returns them.
struct RemoteSideData {
  std::string program_version;  // 113
  std::string language;         // 114
  std::string external_ip;      // 101
  std::string local_ip;         // 418
  std::string computer_name;    // 752
  std::string computer_alias;   // 750
  std::string windows_version;  // 770
  std::string user_name;        // 105
  std::string domain;           // 772
  bool domain_flag = false;     // 773; false when absent
};

struct ServerTexts {
  std::string configuration;  // 106
  std::string message;        // 532
};

struct EndSessionRequest {
  std::int32_t session_number = 0;    // 110
  std::int32_t side_number = 0;       // 116
  TTeilnehmerInfo participant_info;   // 121
  foundation::TStringStringMap eisi;  // 128
  foundation::TStringStringMap eist;  // 126
  std::string komm;                   // 779
  std::string comm;                   // 780
  std::string recording_path;         // 778
};

struct EndSessionAnswer {
  std::string message;      // 109
  std::string second_text;  // 422
};

// The ping answer. Only the interval and the message mean something to this program; the other
// values are the server's and are carried.
struct PingAnswer {
  std::string terminal_server_actions;  // 760
  std::optional<std::int32_t> value_306;
  std::int32_t ping_interval = 0;  // 120, seconds
  std::int32_t value_307 = 0;
  std::optional<std::int32_t> value_754;
  std::string message;         // 109
  std::string computer_alias;  // 750
};

struct InsertPlannedSessionAnswer {
  std::string message;              // 109
  std::int32_t session_number = 0;  // 124, the new planned session's number
};

class TVMServer {
 public:
  virtual ~TVMServer() = default;

  virtual AuthorizationTypeAnswer GetAuthorizationType(std::int32_t contract_number,
                                                       const std::string& program_version,
                                                       const std::string& language,
                                                       std::int32_t argument) = 0;
  virtual AuthorizeAnswer Authorize(std::int32_t session_number,
                                    const foundation::TStringStringMap& data) = 0;
  virtual StartOptionsAnswer GetStartOptions(std::int32_t session_number) = 0;
  virtual PrepareSessionAnswer PrepareSession(const PrepareSessionRequest& request) = 0;
  virtual void SendLocalData(std::int32_t session_number, std::int32_t side_number,
                             const LocalData& data) = 0;
  virtual RemoteSideData ReceiveRemoteData(std::int32_t session_number,
                                           std::int32_t other_side_number) = 0;
  virtual ServerTexts StartSession(std::int32_t session_number, std::int32_t side_number,
                                   const std::string& connection_role,
                                   const std::string& connection_protocol) = 0;
  virtual EndSessionAnswer EndSession(const EndSessionRequest& request) = 0;
  virtual PingAnswer Ping(std::int32_t session_number) = 0;
  // Both return the message (109).
  virtual std::string SetStateOn(std::int32_t session_number) = 0;
  virtual std::string SetStateOff(std::int32_t session_number) = 0;
  virtual void RegisterAtCommServer(std::int32_t session_number,
                                    const std::string& session_password,
                                    std::int32_t contract_number, const std::string& role_text,
                                    const std::string& ticket) = 0;
  virtual void ChangeNameAndPassword(std::int32_t session_number, std::int32_t side_number,
                                     const std::string& display_name,
                                     const std::string& new_session_password) = 0;
  virtual void InsertProfile(std::int32_t session_number, const TProfil& profile) = 0;
  // Sends the profile's text and, as 429, its profile number.
  virtual void UpdateProfile(std::int32_t session_number, const TProfil& profile) = 0;
  virtual void DeleteProfile(std::int32_t session_number, std::int32_t profile_number) = 0;
  virtual void InsertUser(std::int32_t session_number,
                          const foundation::TStringStringMap& user_data) = 0;
  virtual void UpdateUser(std::int32_t session_number,
                          const foundation::TStringStringMap& user_data) = 0;
  virtual void DeleteUser(std::int32_t session_number,
                          const foundation::TStringStringMap& user_data) = 0;
  // The user records (447), each a string map text. The filter (776) is empty in this program.
  virtual foundation::TSStringList GetUsers(std::int32_t session_number,
                                            const std::string& filter) = 0;
  virtual InsertPlannedSessionAnswer InsertPlannedSession(const TGeplanteSitzung& session,
                                                          const std::string& language) = 0;
  // Both return the message (109).
  virtual std::string UpdatePlannedSession(const TGeplanteSitzung& session,
                                           const std::string& language) = 0;
  virtual std::string DeletePlannedSession(std::int32_t planned_session_number,
                                           const std::string& language) = 0;
};

}  // namespace kx::mediation
