#pragma once
// TVMServerProxy: the mediation server's operations as enciphered remote calls against one bound
// server address.
//
// Each operation makes a call with its command number, sets the parameters in the order of the
// operation table (integers in decimal, flags as 0 or 1, objects and maps as their texts), runs
// it through the transport and reads the results in order. The results an operation may go
// without are 448, 449 (GetAuthorizationType), 450 (GetStartOptions), 773 (ReceiveRemoteData),
// 306 and 754 (Ping); any other missing result throws EMissingResultException.
//
// Threads: Bind runs on the main thread; the operations may run on any thread (the ping thread
// calls Ping while the main thread makes other calls). The bound address is guarded by a mutex;
// calls run outside it.

#include <mutex>
#include <string>

#include "mediation/proxy/rpc_call_transport.h"
#include "mediation/proxy/vm_server.h"

namespace kx::mediation {

class TVMServerProxy final : public TVMServer {
 public:
  // transport must outlive the proxy.
  explicit TVMServerProxy(RpcCallTransport& transport) : transport_(transport) {}

  // Signs in at server unless the proxy is already bound to that very address; on success the
  // proxy is bound to it. A failing sign-in throws and leaves the proxy unbound.
  void Bind(const std::string& server);

  bool IsBound() const;
  // The address last given to Bind ("" before the first).
  std::string ServerAddress() const;

  AuthorizationTypeAnswer GetAuthorizationType(std::int32_t contract_number,
                                               const std::string& program_version,
                                               const std::string& language,
                                               std::int32_t argument) override;
  AuthorizeAnswer Authorize(std::int32_t session_number,
                            const foundation::TStringStringMap& data) override;
  StartOptionsAnswer GetStartOptions(std::int32_t session_number) override;
  PrepareSessionAnswer PrepareSession(const PrepareSessionRequest& request) override;
  void SendLocalData(std::int32_t session_number, std::int32_t side_number,
                     const LocalData& data) override;
  RemoteSideData ReceiveRemoteData(std::int32_t session_number,
                                   std::int32_t other_side_number) override;
  ServerTexts StartSession(std::int32_t session_number, std::int32_t side_number,
                           const std::string& connection_role,
                           const std::string& connection_protocol) override;
  EndSessionAnswer EndSession(const EndSessionRequest& request) override;
  PingAnswer Ping(std::int32_t session_number) override;
  std::string SetStateOn(std::int32_t session_number) override;
  std::string SetStateOff(std::int32_t session_number) override;
  void RegisterAtCommServer(std::int32_t session_number, const std::string& session_password,
                            std::int32_t contract_number, const std::string& role_text,
                            const std::string& ticket) override;
  void ChangeNameAndPassword(std::int32_t session_number, std::int32_t side_number,
                             const std::string& display_name,
                             const std::string& new_session_password) override;
  void InsertProfile(std::int32_t session_number, const TProfil& profile) override;
  void UpdateProfile(std::int32_t session_number, const TProfil& profile) override;
  void DeleteProfile(std::int32_t session_number, std::int32_t profile_number) override;
  void InsertUser(std::int32_t session_number,
                  const foundation::TStringStringMap& user_data) override;
  void UpdateUser(std::int32_t session_number,
                  const foundation::TStringStringMap& user_data) override;
  void DeleteUser(std::int32_t session_number,
                  const foundation::TStringStringMap& user_data) override;
  foundation::TSStringList GetUsers(std::int32_t session_number,
                                    const std::string& filter) override;
  InsertPlannedSessionAnswer InsertPlannedSession(const TGeplanteSitzung& session,
                                                  const std::string& language) override;
  std::string UpdatePlannedSession(const TGeplanteSitzung& session,
                                   const std::string& language) override;
  std::string DeletePlannedSession(std::int32_t planned_session_number,
                                   const std::string& language) override;

 private:
  // Runs the call against the bound address; throws EServerNotAccessableException when the
  // proxy is not bound.
  void Run(THttpRpc& call);

  RpcCallTransport& transport_;
  mutable std::mutex mutex_;  // guards server_ and bound_
  std::string server_;
  bool bound_ = false;
};

}  // namespace kx::mediation
