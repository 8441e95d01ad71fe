// kx-mediation as a program on loopback, reached by the consultant program's RPC runtime over
// real HTTP.
#include <gtest/gtest.h>

#include <span>

#include "foundation/ec_crypt.h"
#include "http/http_context.h"
#include "http/win_inet_http.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation_server/server_keys.h"
#include "platform/private_temp_dir.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "testing/child_process.h"

namespace kx::mediation_server {
namespace {

class MediationService : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto fill = [this](std::span<std::uint8_t> b) { random_.Fill(b); };
    const auto service = foundation::EcGenerateKeyPair(fill);
    const auto cc = foundation::EcGenerateKeyPair(fill);
    const auto as = foundation::EcGenerateKeyPair(fill);
    WriteServerKeys(dir_.Path() / "server.keys",
                    {21, service.privateKey, cc.publicKey, as.publicKey});
    keys_ = {21, service.publicKey, cc.privateKey, as.privateKey};

    server_.emplace(std::vector<std::string>{KX_MEDIATION_PROGRAM, "--keys",
                                             (dir_.Path() / "server.keys").string(), "--db",
                                             (dir_.Path() / "m.db").string(), "--listen",
                                             "127.0.0.1:0"});
    const auto ready = server_->ReadLine(std::chrono::seconds(20));
    ASSERT_TRUE(ready && ready->starts_with("listening on 127.0.0.1:")) << ready.value_or("");
    url_ = "http://" + ready->substr(13) + "/kxserver";
  }

  platform::PrivateTempDir dir_;
  platform::SystemRandom random_;
  platform::SystemClock clock_;
  mediation::RpcClientKeys keys_;
  std::optional<testing::ChildProcess> server_;
  std::string url_;
  http::HttpContext http_{clock_, {[] { return 10000; }, [] { return false; }}};
};

TEST_F(MediationService, RuntimeSignsInAndPingsOverHttpThenTheServiceStopsCleanly) {
  mediation::THttpRpcClientRequestDispatcherWinInet dispatcher(http_, true);
  mediation::RpcCrypto crypto(random_);
  mediation::THttpRpcClientRuntime runtime(keys_, dispatcher, crypto, clock_, nullptr);
  for (int i = 0; i < 2; ++i) {
    mediation::THttpRpc ping(15);
    ping.SetParameter(110, "1");
    runtime.Call(ping, url_);
    EXPECT_EQ(ping.Result(120), "60");
  }
  EXPECT_EQ(runtime.CallCounter(url_), 2);
  EXPECT_EQ(server_->Stop(), 0);
}

TEST_F(MediationService, PlainProxyTestAnswersAsAGetWouldFromCurl) {
  http::tWinInetHttp request(http_);
  request.Request(url_ + "?cmd=800&params=3;0:1;9999:4;1:%22Kavalonix%20Proxy%20Test%22;");
  ASSERT_EQ(request.Status(), 200);
  EXPECT_EQ(request.BodyText(), "01;0:OK");
  request.Request(url_ + "?nonsense=1");
  EXPECT_EQ(request.BodyText(), "4");
}

}  // namespace
}  // namespace kx::mediation_server
