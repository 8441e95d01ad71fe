#pragma once
// The mediation service's real operations behind an RpcServer, reached by the consultant
// program's RPC runtime through the loopback dispatcher: every byte of the records and
// ciphers runs, only HTTP is left out. Time is a fake clock; hashing uses few iterations.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/int_text.h"
#include "foundation/mime_base64.h"
#include "foundation/string_string_map.h"
#include "loopback_service.h"
#include "mediation/objects/role_set_text.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/password_digest.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "mediation_server/mediation_operations.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/service_context.h"
#include "platform/private_temp_dir.h"
#include "platform/system_random.h"
#include "platform/testing/fake_clock.h"
#include "rpc_server/rpc_session_table.h"

namespace kx::mediation_server::test {

using Params = std::vector<std::pair<std::int32_t, std::string>>;

inline std::vector<std::int32_t> KeysOf(const foundation::TIntStringMap& map) {
  std::vector<std::int32_t> keys;
  for (std::size_t i = 0; i < map.Count(); ++i) keys.push_back(map.KeyAt(i));
  return keys;
}

// The 32 bytes of the password digest the consultant program sends.
inline std::string DigestBytes(std::string_view password) {
  return DecodePasswordDigest(mediation::PasswordDigest(password)).value();
}

// The password digest as the consultant program sends it at sign-in, or in the other alphabet
// as its user manager writes it.
inline std::string SignInDigest(
    std::string_view password,
    foundation::MimeBase64Alphabet alphabet = foundation::MimeBase64Alphabet::kProgram) {
  return foundation::MimeBase64Encode(DigestBytes(password), alphabet);
}

inline mediation::RoleSet RolesOf(std::initializer_list<int> roles) {
  mediation::RoleSet set = 0;
  for (const int role : roles) set |= static_cast<mediation::RoleSet>(1u << role);
  return set;
}

class ServiceTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kContract = 7;
  static constexpr char kServer[] = "http://mediation.test/kxserver";
  // The address the relay calls the service from.
  static constexpr char kRelaySource[] = "10.0.0.50";

  class Client {
   public:
    Client(ServiceTest& test, std::string address)
        : dispatcher_(test.server_, std::move(address)),
          runtime_(test.deployment_.client, dispatcher_, test.crypto_, test.clock_, nullptr) {}

    foundation::TIntStringMap Call(std::int32_t command, const Params& params) {
      mediation::THttpRpc call(command);
      for (const auto& [number, text] : params) call.SetParameter(number, text);
      runtime_.Call(call, kServer);
      return call.results();
    }

    // The error name of the call's refusal; "" when it succeeded.
    std::string Refusal(std::int32_t command, const Params& params) {
      try {
        Call(command, params);
      } catch (const mediation::EServersideException& e) {
        last_message = e.what();
        return e.error_name();
      }
      return "";
    }

    // One RPC session may stand for several clients: the sign-in is the slow part.
    void SetAddress(std::string address) { dispatcher_.SetPeerAddress(std::move(address)); }

    std::string last_message;

   private:
    LoopbackDispatcher dispatcher_;
    mediation::THttpRpcClientRuntime runtime_;
  };

  ServiceTest() {
    RegisterMediationOperations(server_, context_);
    ContractRecord contract;
    contract.number = kContract;
    contract.auth_type = kAuthUserIdAndPassword;
    contract.consultant_config = "titl:Kavalonix;";
    contract.participant_config = "fcsb:1;";
    contract.message = "Willkommen";
    contract.option_values = "1;farbe:blau";
    contract.auth_methods = "1;kx:1";
    contract.participant_authorization = true;
    EXPECT_TRUE(context_.contracts.Add(contract));
    AddUser("chef", "geheim", RolesOf({0, 1, 2, 3, 10}));
  }

  std::unique_ptr<Client> NewClient(std::string address = "127.0.0.1") {
    return std::make_unique<Client>(*this, std::move(address));
  }

  void AddUser(std::string name, std::string_view password, mediation::RoleSet roles,
               mediation::RoleSet denied = 0, std::int32_t contract = kContract,
               UserKind kind = UserKind::kNamed) {
    UserRecord user{contract, kind, std::move(name), "", hasher_.Hash(DigestBytes(password)), roles,
                    denied,   false};
    EXPECT_EQ(context_.users.Add(user), UserChange::kDone);
  }

  // GetAuthorizationType for the contract: the session number it gives.
  std::int32_t Begin(Client& client, std::int32_t contract = kContract) {
    const auto results = client.Call(
        400, {{102, foundation::IntToStr(contract)}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}});
    return foundation::StrToInt(results.Lookup(110));
  }

  // Begin and Authorize with a user ID and password; the session number.
  std::int32_t SignIn(Client& client, std::string_view user = "chef",
                      std::string_view password = "geheim") {
    const std::int32_t number = Begin(client);
    foundation::TStringStringMap data;
    data.Put("password", SignInDigest(password));
    data.Put("kennung", std::string(user));
    client.Call(402, {{110, foundation::IntToStr(number)}, {411, data.SaveToString()}});
    return number;
  }

  // The consultant's own connection data as the consultant program sends it.
  static std::string OwnConnectionData(std::int32_t number) {
    mediation::TVerbindungsDaten2 own;
    own.ticket = foundation::IntToStr(number) + ";challenge-text;response-text";
    own.addresses = {"10.1.2.3:2000/TCP(8)", "10.1.2.3:80/HTTP(8)"};
    return own.SaveToString();
  }

  // PrepareSession under the client's working number (or `requested`); the answer.
  foundation::TIntStringMap Prepare(Client& client, std::int32_t current, std::string password,
                                    std::int32_t requested = 0, std::string profile = "") {
    const std::int32_t number = requested ? requested : current;
    return client.Call(405, {{107, foundation::IntToStr(current)},
                             {110, foundation::IntToStr(number)},
                             {111, std::move(password)},
                             {430, std::move(profile)},
                             {126, "0"},
                             {128, "0"},
                             {779, ""},
                             {780, ""},
                             {433, OwnConnectionData(number)}});
  }

  platform::PrivateTempDir dir_;
  testing::FakeClock clock_;
  platform::SystemRandom random_;
  const Deployment& deployment_ = SharedDeployment();
  MediationDatabase database_{dir_.Path() / "mediation.db"};
  PasswordHasher hasher_{random_, 8};
  FailureThrottle throttle_{clock_, {}};
  ServiceContext context_{
      database_,
      hasher_,
      throttle_,
      random_,
      clock_,
      RelayAddresses{
          RelayAddress{"relay.test", 2000}, RelayAddress{"relay.test", 8080}, {kRelaySource}}};
  mediation::RpcCrypto crypto_{random_};
  RpcSessionTable sessions_{clock_, random_, {}};
  RpcServer server_{deployment_.server, crypto_, sessions_, nullptr};
};

}  // namespace kx::mediation_server::test
