/*
 * Checks that RpcCrypto round-trips texts through a generated key pair and remembers a public key
 * only once it passes the check. Five encryptions with one good key cost one check, while each of
 * three tries with the key "B" fails and is checked again, raising the count from 1 to 4.
 */
#include "mediation/rpc/rpc_crypto.h"

#include <gtest/gtest.h>

#include <span>

#include "foundation/ec_crypt.h"
#include "platform/testing/fake_random.h"

namespace kx::mediation {
namespace {

TEST(RpcCrypto, ChecksEachPublicKeyForTheGroupOnceAndRefusesBadOnesEveryTime) {
  testing::FakeRandom random{11};
  RpcCrypto crypto(random);
  const auto pair = foundation::EcGenerateKeyPair(
      [&random](std::span<std::uint8_t> bytes) { random.Fill(bytes); });
  for (int i = 0; i < 5; ++i) {
    const auto cipher = crypto.Encrypt(pair.publicKey, "secret " + std::to_string(i));
    ASSERT_TRUE(cipher);
    EXPECT_EQ(RpcCrypto::Decrypt(pair.privateKey, *cipher), "secret " + std::to_string(i));
  }
  EXPECT_EQ(crypto.KeyChecks(), 1u);
  // A key that fails the check is never remembered as good.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(crypto.Encrypt("B", "x"));
  EXPECT_EQ(crypto.KeyChecks(), 4u);
}

}  // namespace
}  // namespace kx::mediation
